#include "apps/vantrel/program_start.h"
#include "apps/vantrel/program_target.h"
#include "ipc_test_support.h"

#include "core/platform/named_mutex.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using vantrel::AppPaths;
using vantrel::NamedMutex;
using vantrel::app::StartupState;

namespace {

const QString kVantrel = QStringLiteral(VANTREL_BIN_DIR "/Vantrel");
const QString kVersion = QStringLiteral(VANTREL_VERSION_TEXT);

AppPaths pathsIn(const QTemporaryDir& root) {
    QDir().mkpath(root.filePath(QStringLiteral("bin")));
    return AppPaths({root.filePath(QStringLiteral("bin")), root.filePath(QStringLiteral("data")), {}});
}

// The version embedded in the program: the build's own with four parts ("1.0.0" becomes "1.0.0.0").
QString embeddedVersion() {
    QStringList parts = kVersion.split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.join(QLatin1Char('.'));
}

} // namespace

class VantrelProgramTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowCaptionAndTitle() {
        vantrel::app::ConfigureApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        QTemporaryDir root;
        const StartupState state(kVantrel, pathsIn(root));
        QCOMPARE(state.version(), embeddedVersion());

        const auto window = state.createMainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Vantrel v") + embeddedVersion() + QStringLiteral(" "));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Vantrel"));
        QCOMPARE(window->minimumSize(), QSize(480, 500));
        window->resize(300, 300); // smaller than allowed is refused
        QVERIFY(window->width() >= 480 && window->height() >= 500);
    }

    void versionFallsBackForFileWithoutOne() {
        QTemporaryDir root;
        QFile plain(root.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("no version here");
        plain.close();
        QCOMPARE(vantrel::app::ProgramVersion(plain.fileName()), kVersion);
        QCOMPARE(vantrel::app::ProgramVersion(root.filePath(QStringLiteral("missing"))), kVersion);
    }

    void startupWriteTestAndMutex() {
        QTemporaryDir root;
        const QString name = QLatin1String(StartupState::kMutexName);
        QVERIFY(!NamedMutex::exists(name));
        {
            const StartupState state(kVantrel, pathsIn(root));
            QVERIFY(state.CanWrite());
            QVERIFY(state.holdsMutex());
            QVERIFY(NamedMutex::exists(name));
        }
        QVERIFY(!NamedMutex::exists(name));
    }

    void runsUntilKilledAndHoldsItsMutex() {
        const QString name = QLatin1String(StartupState::kMutexName);
        QProcess program;
        program.start(kVantrel, {});
        QVERIFY(program.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(NamedMutex::exists(name), 20000);
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        QVERIFY(program.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!NamedMutex::exists(name), 10000);
    }

    void quitsAfterShowWhenAsked() {
        QProcess program;
        program.start(kVantrel, {QStringLiteral("--quit-after-show")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void screenshotShowsTheMainWindow() {
        QTemporaryDir root;
        const QString png = root.filePath(QStringLiteral("main.png"));
        QProcess program;
        program.start(kVantrel, {QStringLiteral("--screenshot=") + png});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        const QImage image(png);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size() / image.devicePixelRatio(), QSize(481, 500));
    }

    // Restore requests and lists reach the main window's entry points; a list is refused while none
    // takes it.
    void answersRelaysAsMainProgram() {
        QTemporaryDir root;
        const StartupState state(kVantrel, pathsIn(root));
        const auto window = state.createMainWindow();
        vantrel::app::ProgramTarget target(state, window.get());
        QVERIFY2(target.listen(), qPrintable(target.errorString()));
        int restores = 0;
        target.setRestoreHandler([&] { ++restores; });
        QCOMPARE(ipc_test::runToEnd(ipc_test::kRawPeer, {"restore", "subtitlemutex"}),
                 QStringLiteral("reply 0\nreply 0\n"));
        QCOMPARE(restores, 2);
        QCOMPARE(ipc_test::runToEnd(ipc_test::kRawPeer, {"send-list", "subtitlemutex", "/f/a.avi"}),
                 QStringLiteral("reply 1\n"));

        QStringList received;
        target.setFileListHandler([&](const QString& text) {
            received << text;
            return qint64(0);
        });
        QCOMPARE(ipc_test::runToEnd(ipc_test::kRawPeer, {"send-list", "subtitlemutex", "/f/a.avi"}),
                 QStringLiteral("reply 0\n"));
        QCOMPARE(received, QStringList{"\"/f/a.avi\""});
    }

    void screenshotFailureIsReported() {
        QProcess program;
        program.start(kVantrel, {QStringLiteral("--screenshot=/nonexistent-folder/x.png")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(program.readAllStandardError().contains("cannot write"));
    }
};

std::unique_ptr<QObject> makeVantrelProgramTest() {
    return std::make_unique<VantrelProgramTest>();
}

#include "test_vantrel_program.moc"
