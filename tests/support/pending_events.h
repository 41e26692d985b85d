#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>
#include <QTimer>

#include <memory>

namespace vantrel::test {

// Returns once the event loop has handled what was queued when it was called: calls queued from
// another (Qt::QueuedConnection, QTimer::singleShot(0)) and zero-interval timers already started. For
// checks that an action caused nothing more, in place of a fixed wait that only hopes to be long enough.
// False when that took longer than timeoutMs (a modal dialog nobody answered, say).
inline bool HandlePendingEvents(int timeoutMs = 10000) {
    // Shared: the queued call may still come after a timeout, when this frame is gone.
    const auto queued = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [queued] { *queued = true; }, Qt::QueuedConnection);
    // A timer object of its own: QTimer::singleShot(0) turns into a queued call, not a timer.
    QTimer zero;
    zero.setSingleShot(true);
    zero.start(0);
    return QTest::qWaitFor([&] { return *queued && !zero.isActive(); }, timeoutMs);
}

} // namespace vantrel::test
