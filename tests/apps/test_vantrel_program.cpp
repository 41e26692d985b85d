#include "apps/vantrel/program_start.h"
#include "apps/vantrel/program_target.h"
#include "ipc_test_support.h"
#include "support/dialog_driver.h"

#include "core/platform/named_mutex.h"
#include "ui/common/message_box.h"
#include "ui/common/options_dialog.h"
#include "ui/common/program_context.h"
#include "ui/main/main_window.h"
#include "ui/main/rename_preview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWidget>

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

// Empty files under root with the given names; their full paths.
QStringList MakeEmptyFiles(const QTemporaryDir& root, const QStringList& names) {
    QStringList paths;
    for (const QString& name : names) {
        QFile file(root.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            paths << file.fileName();
    }
    return paths;
}

// The shipped language files copied into folder/LanguageVT.
void CopyLanguageFiles(const QString& folder) {
    QDir().mkpath(folder + QStringLiteral("/LanguageVT"));
    const QDir shipped(QStringLiteral(VANTREL_BIN_DIR "/LanguageVT"));
    for (const QString& name : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files))
        QFile::copy(shipped.filePath(name), folder + QStringLiteral("/LanguageVT/") + name);
}

// A copy of the program with its language files in a folder of its own: it keeps its settings and
// dictionary there, as a program started from its folder does, and the build's folder stays clean.
struct ProgramCopy {
    QTemporaryDir folder;
    QString program;
    ProgramCopy() {
        program = folder.filePath(QStringLiteral("Vantrel"));
        QFile::copy(kVantrel, program);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        CopyLanguageFiles(folder.path());
    }
};

// Answers the program's message boxes while it lives, keeping what each said.
class KomunikatCatcher : public QObject {
public:
    QStringList texts;
    KomunikatCatcher() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<vantrel::TOknoKomunikatu*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->windowTitle() + QStringLiteral(": ") +
                         QTextDocumentFragment::fromHtml(box->messageLabel()->text()).toPlainText();
            box->accept();
        });
        timer_.start(20);
    }

private:
    QTimer timer_;
};

// Makes folder the current folder for a while; the one before comes back at the end (the program under
// test changes it at its first activation).
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder) : before_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(before_); }

private:
    QString before_;
};

const QString kFerrolin = QStringLiteral(VANTREL_BIN_DIR "/Ferrolin");

} // namespace

class VantrelProgramTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowCaptionAndTitle() {
        vantrel::app::ConfigureApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        QTemporaryDir root;
        const StartupState state(kVantrel, pathsIn(root));
        QCOMPARE(state.version(), embeddedVersion());

        vantrel::app::VantrelProgram program(state, {});
        vantrel::TfmGlownyST& window = program.mainWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.objectName(), QStringLiteral("fmGlownyST"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Vantrel v") + embeddedVersion() + QStringLiteral(" "));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Vantrel"));
        QCOMPARE(window.minimumSize(), QSize(480, 500));
        window.resize(300, 300); // smaller than allowed is refused
        QVERIFY(window.width() >= 480 && window.height() >= 500);
        window.close();
    }

    // Qt appends a display name the program sets to every window's caption on the desktop ("Opcje
    // programu — Vantrel"); the program sets none, so each caption stays the window's own text.
    void captionsGetNoProgramNameAppended() {
        vantrel::app::ConfigureApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        const QString name = QCoreApplication::applicationName();
        QCOMPARE(name, QStringLiteral("Vantrel"));
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        const QString display = QGuiApplication::applicationDisplayName();
        QCoreApplication::setApplicationName(name);
        QCOMPARE(display, QStringLiteral("probe")); // no display name of the program's own
    }

    void startedWithFilesShowsThemInTheLists() {
        QTemporaryDir root;
        const QStringList files = MakeEmptyFiles(root, {"film.avi", "napisy.txt"});
        QCOMPARE(files.size(), 2);
        const QString film = files[0];
        const QString subtitles = files[1];
        const StartupState state(kVantrel, pathsIn(root));
        KomunikatCatcher catcher;
        vantrel::app::VantrelProgram program(state, {film, subtitles});
        program.mainWindow().show();
        QTRY_COMPARE(catcher.texts, QStringList{QStringLiteral("Informacja: Zakończono dodawanie filmu.")});
        QCOMPARE(program.mainWindow().lists().films().value(0).FullName(), film);
        QCOMPARE(program.mainWindow().lists().subtitles().value(0).FullName(), subtitles);
        QVERIFY(program.mainWindow().cmdOptions->isEnabled());
        program.mainWindow().close();
    }

    // The first activation makes the program folder the current folder; names given relative to the
    // folder the program was started in still name the files there.
    void relativeCommandLineNamesAreTakenAgainstTheStartFolder() {
        QTemporaryDir root;
        const QStringList files = MakeEmptyFiles(root, {"Film.CD1.avi", "Film.CD1.txt"});
        QCOMPARE(files.size(), 2);
        const StartupState state(kVantrel, pathsIn(root));
        KomunikatCatcher catcher;
        const CurrentFolder startedIn(root.path());
        vantrel::app::VantrelProgram program(state, {"Film.CD1.avi", "Film.CD1.txt"});
        program.mainWindow().show();
        QTRY_COMPARE(catcher.texts, QStringList{QStringLiteral("Informacja: Zakończono dodawanie filmu.")});
        QTRY_VERIFY(QDir::current() != QDir(root.path())); // the first activation has come
        QCOMPARE(program.mainWindow().lists().films().value(0).FullName(), files[0]);
        QCOMPARE(program.mainWindow().lists().subtitles().value(0).FullName(), files[1]);
        program.mainWindow().close();
    }

    // A real relay started in the film folder with relative names, to a program that runs elsewhere.
    void relayWithRelativeNamesReachesTheFiles() {
        QTemporaryDir root;
        const QStringList files = MakeEmptyFiles(root, {"Film.CD1.avi", "Film.CD1.txt"});
        QCOMPARE(files.size(), 2);
        const StartupState state(kVantrel, pathsIn(root));
        const CurrentFolder restore(QDir::currentPath());
        vantrel::app::VantrelProgram program(state, {});
        vantrel::TfmGlownyST& window = program.mainWindow();
        vantrel::app::ProgramTarget target(state, &window);
        vantrel::app::ServeMainWindow(target, window);
        QVERIFY2(target.listen(), qPrintable(target.errorString()));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        KomunikatCatcher catcher;
        QProcess relay;
        relay.setWorkingDirectory(root.path());
        QSignalSpy ended(&relay, &QProcess::finished);
        relay.start(kFerrolin, {"subtitlemutex", kVantrel, "Film.CD1.txt", "Film.CD1.avi"});
        QVERIFY(ended.wait(30000));
        QCOMPARE(catcher.texts, QStringList{QStringLiteral("Informacja: Zakończono dodawanie filmu.")});
        QCOMPARE(window.lists().films().value(0).FullName(), files[0]);
        QCOMPARE(window.lists().subtitles().value(0).FullName(), files[1]);
        window.close();
    }

    // A relay's list that arrives while the renaming runs waits for it; the renaming finishes on the
    // entries it started with, and the list replaces them afterwards.
    void relayListWaitsForTheRenaming() {
        QTemporaryDir root;
        QStringList names;
        for (int part = 1; part <= 6; ++part)
            names << QStringLiteral("część %1.avi").arg(part) << QStringLiteral("część %1.txt").arg(part);
        const QStringList files = MakeEmptyFiles(root, names + QStringList{"inny.avi"});
        QCOMPARE(files.size(), 13);
        const StartupState state(kVantrel, pathsIn(root));
        const CurrentFolder restore(QDir::currentPath());
        vantrel::app::VantrelProgram program(state, {});
        vantrel::TfmGlownyST& window = program.mainWindow();
        vantrel::app::ProgramTarget target(state, &window);
        vantrel::app::ServeMainWindow(target, window);
        QVERIFY2(target.listen(), qPrintable(target.errorString()));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        vantrel::TOptions& options = program.context().options;
        options.AutoTech = false;
        options.CzyAnaliza = false;
        options.CzyNFO = true;
        for (int i = 0; i < 12; ++i)
            window.lists().ClassifyAndAdd(files[i]);
        window.lists().setOriginalTitle(QStringLiteral("Matrix"));
        window.EditT_ORG->setText(QStringLiteral("Matrix"));
        QTRY_VERIFY(window.cmdSave->isEnabled());

        // The relay runs while the renaming is at its first step, and ends before the renaming goes on.
        KomunikatCatcher catcher;
        int relayExit = -1;
        QStringList boxesDuringRelay;
        bool relayed = false;
        QObject::connect(window.statusBar(), &QStatusBar::messageChanged, &window, [&](const QString& text) {
            if (relayed || text.isEmpty())
                return;
            relayed = true;
            QProcess relay;
            QEventLoop loop;
            QObject::connect(&relay, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            relay.start(kFerrolin, {"subtitlemutex", kVantrel, files[12]});
            loop.exec();
            relayExit = relay.state() == QProcess::NotRunning ? relay.exitCode() : -2;
            if (relay.state() != QProcess::NotRunning) {
                relay.kill();
                relay.waitForFinished();
            }
            boxesDuringRelay = catcher.texts;
        });
        vantrel::test::WhenDialogShows<vantrel::TdlgRenamePreview>(
            [](vantrel::TdlgRenamePreview* preview) { preview->okButton()->click(); });
        window.cmdSave->trigger();
        QVERIFY(relayed);
        QCOMPARE(relayExit, 0);
        QCOMPARE(boxesDuringRelay, QStringList());
        QTRY_COMPARE(
            catcher.texts,
            (QStringList{QStringLiteral("Informacja: Nastąpiło wznowienie operacji dodawania filmów."),
                         QStringLiteral("Informacja: Zakończono dodawanie filmu.")}));
        QVERIFY(vantrel::test::AllDialogsHandled());
        for (int part = 1; part <= 6; ++part) {
            QVERIFY(QFile::exists(root.filePath(QStringLiteral("Matrix CD%1.avi").arg(part))));
            QVERIFY(QFile::exists(root.filePath(QStringLiteral("Matrix CD%1.txt").arg(part))));
            QVERIFY(QFile::exists(root.filePath(QStringLiteral("Matrix CD%1.nfo").arg(part))));
        }
        QCOMPARE(window.lists().filmCount(), 1);
        QCOMPARE(window.lists().films().value(0).FullName(), files[12]);
        QCOMPARE(window.lists().subtitleCount(), 0);
        window.close();
    }

    // The user's way to English: the options button of the main window, the language list, Ok; the main
    // window and the message captions follow at once.
    void choosingEnglishInTheOptionsTranslatesTheMainWindow() {
        QTemporaryDir root;
        const AppPaths paths = pathsIn(root);
        CopyLanguageFiles(root.filePath(QStringLiteral("bin")));
        const StartupState state(kVantrel, paths);
        vantrel::app::VantrelProgram program(state, {});
        vantrel::TfmGlownyST& window = program.mainWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.rbT_ORG->text(), QStringLiteral("Tytuł oryginalny:"));

        vantrel::test::WhenDialogShows<vantrel::TdlgOptions>([](vantrel::TdlgOptions* dialog) {
            auto* language = dialog->findChild<QComboBox*>(QStringLiteral("cbLang"));
            QVERIFY(language);
            const int english = language->findText(QStringLiteral("English"));
            QVERIFY(english >= 0);
            language->setCurrentIndex(english);
            vantrel::test::PressButton(dialog, QStringLiteral("cmdOk"));
        });
        QTRY_VERIFY(window.cmdOptions->isEnabled());
        window.cmdOptions->trigger();
        QVERIFY(vantrel::test::AllDialogsHandled());
        QCOMPARE(window.rbT_ORG->text(), QStringLiteral("Original title:"));
        QCOMPARE(window.cmdSave->toolTip(),
                 QStringLiteral("Rename the files as set in the options (Ctrl+R)"));
        QCOMPARE(program.context().LookupMessage(QStringLiteral("Uwaga")), QStringLiteral("Warning"));
        window.close();
    }

    void screenshotsOfEveryWindow() {
        ProgramCopy copy;
        QTemporaryDir out;
        const QString film = out.filePath(QStringLiteral("Matrix CD1.avi"));
        QFile::copy(QStringLiteral(VANTREL_FIXTURES "/media/avi_xvid_mp3.avi"), film);
        QProcess program;
        program.start(copy.program, {QStringLiteral("--screenshots=") + out.path(), film});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        for (const char* name : {"vantrel-main.png", "vantrel-message.png", "vantrel-options.png",
                                 "vantrel-rename-preview.png"}) {
            const QImage image(out.filePath(QLatin1String(name)));
            QVERIFY2(!image.isNull() && image.width() > 100, name);
        }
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
        ProgramCopy copy;
        QProcess program;
        program.start(copy.program, {});
        QVERIFY(program.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(NamedMutex::exists(name), 20000);
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        QVERIFY(program.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!NamedMutex::exists(name), 10000);
    }

    void quitsAfterShowWhenAsked() {
        ProgramCopy copy;
        QProcess program;
        program.start(copy.program, {QStringLiteral("--quit-after-show")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void screenshotShowsTheMainWindow() {
        QTemporaryDir root;
        const QString png = root.filePath(QStringLiteral("main.png"));
        ProgramCopy copy;
        QProcess program;
        program.start(copy.program, {QStringLiteral("--screenshot=") + png});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        const QImage image(png);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size() / image.devicePixelRatio(), QSize(480, 500)); // the settings' default size
    }

    // Restore requests and lists reach the main window's entry points; a list is refused while none
    // takes it.
    void answersRelaysAsMainProgram() {
        QTemporaryDir root;
        const StartupState state(kVantrel, pathsIn(root));
        QWidget window;
        vantrel::app::ProgramTarget target(state, &window);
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

    // The program's own wiring: a relay's list over a real socket fills the main window's lists and ends
    // with the adding message before the relay gets its reply; a restore request brings the minimised
    // window back.
    void relayListReachesTheMainWindow() {
        QTemporaryDir root;
        const QStringList files = MakeEmptyFiles(root, {"Matrix część 1.avi", "Matrix część 1.txt"});
        QCOMPARE(files.size(), 2);
        const QString film = files[0];
        const QString subtitles = files[1];
        const StartupState state(kVantrel, pathsIn(root));
        vantrel::app::VantrelProgram program(state, {});
        vantrel::TfmGlownyST& window = program.mainWindow();
        vantrel::app::ProgramTarget target(state, &window);
        vantrel::app::ServeMainWindow(target, window);
        QVERIFY2(target.listen(), qPrintable(target.errorString()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        KomunikatCatcher catcher;
        QCOMPARE(ipc_test::runToEnd(ipc_test::kRawPeer, {"send-list", "subtitlemutex", subtitles, film}),
                 QStringLiteral("reply 0\n"));
        QCOMPARE(catcher.texts, QStringList{QStringLiteral("Informacja: Zakończono dodawanie filmu.")});
        QCOMPARE(window.lists().filmCount(), 1);
        QCOMPARE(window.lists().subtitleCount(), 1);
        QCOMPARE(window.lists().films().value(0).FullName(), film);
        QCOMPARE(window.lists().subtitles().value(0).FullName(), subtitles);

        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        QCOMPARE(ipc_test::runToEnd(ipc_test::kRawPeer, {"restore", "subtitlemutex"}),
                 QStringLiteral("reply 0\nreply 0\n"));
        QVERIFY(!window.isMinimized());
        window.close();
    }

    void screenshotFailureIsReported() {
        ProgramCopy copy;
        QProcess program;
        program.start(copy.program, {QStringLiteral("--screenshot=/nonexistent-folder/x.png")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(program.readAllStandardError().contains("cannot write"));
    }
};

std::unique_ptr<QObject> makeVantrelProgramTest() {
    return std::make_unique<VantrelProgramTest>();
}

#include "test_vantrel_program.moc"
