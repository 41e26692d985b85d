#include "core/util/thread_timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace vantrel;

// Ticks depend on a loaded machine's scheduling: these tests check order and lower bounds, and give
// upper bounds only where a wrong implementation would be off by seconds.
class TestDravikTimer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void firstTickAfterInterval();
    void intervalChangeRestartsWait();
    void throwingHandlerKeepsTicking();
    void disableDropsPendingTick();
    void destroyEnabledTimer();
    void destroyFromOwnHandler();
    void zeroInterval_data();
    void zeroInterval();
    void busyOwnerGetsOneTick();
};

void TestDravikTimer::defaults() {
    TDravikTimer timer;
    QCOMPARE(timer.Enabled(), false);
    QCOMPARE(timer.AllowZero(), false);
    QCOMPARE(timer.Interval(), 1000u);
    QCOMPARE(timer.Priority(), QThread::NormalPriority);
    timer.setPriority(QThread::LowPriority);
    QCOMPARE(timer.Priority(), QThread::LowPriority);
}

void TestDravikTimer::firstTickAfterInterval() {
    TDravikTimer timer;
    timer.setInterval(400);
    QElapsedTimer clock;
    QList<qint64> ticks;
    Qt::HANDLE tickThread = nullptr;
    timer.OnTimer = [&](TDravikTimer* sender) {
        QCOMPARE(sender, &timer);
        ticks.append(clock.elapsed());
        tickThread = QThread::currentThreadId();
    };
    QSignalSpy timeouts(&timer, &TDravikTimer::timeout);
    clock.start();
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 2, 20000);
    timer.setEnabled(false);
    QVERIFY2(ticks[0] >= 390, qPrintable(QString::number(ticks[0])));
    QVERIFY2(ticks[1] - ticks[0] >= 390, qPrintable(QString::number(ticks[1] - ticks[0])));
    QCOMPARE(tickThread, QThread::currentThreadId());
    QCOMPARE(timeouts.size(), ticks.size());
}

void TestDravikTimer::intervalChangeRestartsWait() {
    TDravikTimer timer;
    timer.setInterval(8000);
    QElapsedTimer clock;
    qint64 firstTick = -1;
    timer.OnTimer = [&](TDravikTimer*) {
        if (firstTick < 0)
            firstTick = clock.elapsed();
    };
    timer.setEnabled(true);
    QTest::qWait(300);
    clock.start();
    timer.setInterval(500);
    QVERIFY(timer.Enabled());
    QTRY_VERIFY_WITH_TIMEOUT(firstTick >= 0, 20000);
    // A full new interval from the change, and long before the old interval would have run out.
    QVERIFY2(firstTick >= 490, qPrintable(QString::number(firstTick)));
    QVERIFY2(firstTick < 7000, qPrintable(QString::number(firstTick)));
}

void TestDravikTimer::throwingHandlerKeepsTicking() {
    TDravikTimer timer;
    timer.setInterval(20);
    int calls = 0;
    timer.OnTimer = [&](TDravikTimer*) {
        ++calls;
        if (calls % 2)
            throw std::runtime_error("handler failure");
        throw 42;
    };
    QSignalSpy timeouts(&timer, &TDravikTimer::timeout);
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(calls >= 4, 20000);
    timer.setEnabled(false);
    QCOMPARE(timeouts.size(), calls); // the signal still follows each tick
}

void TestDravikTimer::disableDropsPendingTick() {
    TDravikTimer timer;
    timer.setInterval(10);
    int calls = 0;
    timer.OnTimer = [&](TDravikTimer*) {
        ++calls;
    };
    timer.setEnabled(true);
    QThread::msleep(300); // the owner is busy: a tick is waiting in its queue
    timer.setEnabled(false);
    QTest::qWait(300);
    QCOMPARE(calls, 0);
}

void TestDravikTimer::destroyEnabledTimer() {
    int calls = 0;
    {
        auto* timer = new TDravikTimer;
        timer->setInterval(10);
        timer->OnTimer = [&](TDravikTimer*) {
            ++calls;
        };
        timer->setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(calls >= 1, 20000);
        QThread::msleep(300); // the next tick is queued while the owner is busy
        delete timer;
    }
    const int atDestruction = calls;
    QTest::qWait(300);
    QCOMPARE(calls, atDestruction);
}

void TestDravikTimer::destroyFromOwnHandler() {
    auto* timer = new TDravikTimer;
    timer->setInterval(10);
    int calls = 0;
    bool destroyed = false;
    connect(timer, &QObject::destroyed, this, [&] { destroyed = true; });
    timer->OnTimer = [&](TDravikTimer* sender) {
        ++calls;
        delete sender;
    };
    timer->setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(destroyed, 20000);
    QTest::qWait(200);
    QCOMPARE(calls, 1);
}

void TestDravikTimer::zeroInterval_data() {
    QTest::addColumn<bool>("allowZero");
    QTest::newRow("not allowed: enabled but silent") << false;
    QTest::newRow("allowed: ticks") << true;
}

void TestDravikTimer::zeroInterval() {
    QFETCH(bool, allowZero);
    TDravikTimer timer;
    timer.setAllowZero(allowZero);
    timer.setInterval(0);
    int calls = 0;
    timer.OnTimer = [&](TDravikTimer*) {
        ++calls;
    };
    timer.setEnabled(true);
    QVERIFY(timer.Enabled());
    if (allowZero) {
        QTRY_VERIFY_WITH_TIMEOUT(calls >= 50, 20000);
    } else {
        QTest::qWait(500);
        QCOMPARE(calls, 0);
        // An enable that could not start the worker does not keep a later one from starting it.
        timer.setEnabled(false);
        timer.setInterval(20);
        timer.setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(calls >= 1, 20000);
    }
}

void TestDravikTimer::busyOwnerGetsOneTick() {
    // The worker waits for each tick to be handled, so ticks do not pile up behind a busy owner.
    TDravikTimer timer;
    timer.setInterval(300);
    int calls = 0;
    timer.OnTimer = [&](TDravikTimer*) {
        ++calls;
    };
    timer.setEnabled(true);
    // Many intervals pass while the owner does not look at its queue; a starved worker may need more.
    QElapsedTimer clock;
    clock.start();
    while (calls == 0 && clock.elapsed() < 20000) {
        QThread::msleep(3000);
        QCoreApplication::processEvents();
    }
    QCOMPARE(calls, 1);
    timer.setEnabled(false);
}

QTEST_GUILESS_MAIN(TestDravikTimer)
#include "test_thread_timer.moc"
