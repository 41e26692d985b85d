// The main window under a window manager, where a window has a frame the manager draws around it: the
// window comes back where it was closed, start after start, and always wholly in view. The script
// under_window_manager runs this program on its own X server (Xvfb) with openbox.
#include "main_window_fixture.h"

#include "ui/main/main_window.h"

#include "support/test_main.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using vantrel::ProgramContext;
using vantrel::TfmGlownyST;

namespace {

// Why the test cannot run (set by the script when Xvfb or openbox could not start).
QString NoWindowManager() {
    const QString reason = qEnvironmentVariable("VANTREL_NO_WINDOW_MANAGER");
    if (!reason.isEmpty())
        return reason;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("not on an X server (run through tests/ui_main/under_window_manager)");
    return {};
}

// A start of the program: a fresh context over the same program folder and a fresh main window.
TfmGlownyST& Start(MainWindowFixture& f) {
    f.window.reset();
    f.context = std::make_unique<ProgramContext>(f.programFolder.path());
    f.context->CanWrite = true;
    return f.open();
}

// Waits until the window manager has put its frame around the window.
bool Framed(const TfmGlownyST& w) {
    return QTest::qWaitFor([&w] { return w.frameGeometry().size() != w.geometry().size(); }, 10000);
}

int SettingsNumber(const MainWindowFixture& f, const char* key) {
    const QRegularExpression line(QStringLiteral("(?im)^%1=(-?\\d+)").arg(QLatin1String(key)));
    return line.match(f.readSettings()).captured(1).toInt();
}

} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        const QString reason = NoWindowManager();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
    }

    void windowReturnsWhereItWasClosed() {
        MainWindowFixture f;
        QList<QRect> frames;
        QList<QPoint> saved;
        for (int start = 0; start < 5; ++start) {
            TfmGlownyST& w = Start(f);
            QVERIFY2(Framed(w), "openbox drew no frame around the window");
            frames << w.frameGeometry();
            w.close();
            saved << QPoint(SettingsNumber(f, "Left"), SettingsNumber(f, "Top"));
        }
        // The settings' default place is the frame's, and every later start keeps it.
        QCOMPARE(frames.first().topLeft(), QPoint(200, 200));
        QCOMPARE(frames, QList<QRect>(5, frames.first()));
        QCOMPARE(saved, QList<QPoint>(5, QPoint(200, 200)));
        QCOMPARE(SettingsNumber(f, "Width"), 480);
        QCOMPARE(SettingsNumber(f, "Height"), 500);
    }

    // A window moved by the user comes back there; the keys keep their meaning when edited by hand.
    void movedAndEditedPlacesAreKept() {
        MainWindowFixture f;
        TfmGlownyST& first = Start(f);
        QVERIFY(Framed(first));
        first.move(333, 144);
        QTRY_COMPARE(first.frameGeometry().topLeft(), QPoint(333, 144));
        first.close();
        QCOMPARE(SettingsNumber(f, "Left"), 333);
        QCOMPARE(SettingsNumber(f, "Top"), 144);
        TfmGlownyST& second = Start(f);
        QVERIFY(Framed(second));
        QCOMPARE(second.frameGeometry().topLeft(), QPoint(333, 144));
        second.close();

        QString settings = f.readSettings();
        settings.replace(QRegularExpression(QStringLiteral("(?im)^Left=\\d+")), QStringLiteral("Left=50"));
        f.writeSettings(settings.split(QStringLiteral("\r\n")));
        TfmGlownyST& third = Start(f);
        QVERIFY(Framed(third));
        QCOMPARE(third.frameGeometry().topLeft(), QPoint(50, 144));
        third.close();
    }

    // Damaged settings: the whole window, frame and title bar included, is brought into view.
    void damagedGeometryIsBroughtIntoView() {
        MainWindowFixture f;
        f.writeSettings({"[OPTIONS]", "Left=560", "TOP=-32767", "Width=480", "HEIGHT=32767"});
        TfmGlownyST& w = Start(f);
        QVERIFY(Framed(w));
        const QRect area = w.screen()->availableGeometry();
        QTRY_VERIFY2(area.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                      .arg(w.frameGeometry().x())
                                                                      .arg(w.frameGeometry().y())
                                                                      .arg(w.frameGeometry().width())
                                                                      .arg(w.frameGeometry().height())));
        QVERIFY(w.width() >= 480 && w.height() >= 500);
        w.close();
    }
};

VANTREL_TEST_CLASS(TestWindowManager)
#include "test_window_manager.moc"
