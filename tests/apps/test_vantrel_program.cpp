#include "apps/vantrel/program_start.h"
#include "apps/vantrel/program_target.h"
#include "ipc_test_support.h"
#include "support/dialog_driver.h"
#include "support/editor_loaded.h"

#include "core/platform/named_mutex.h"
#include "ui/common/colors.h"
#include "ui/common/input_dialogs.h"
#include "ui/common/message_box.h"
#include "ui/common/options_dialog.h"
#include "ui/common/program_context.h"
#include "ui/editor/dlg_slownik_txt.h"
#include "ui/editor/dlg_work.h"
#include "ui/editor/subtitle_editor.h"
#include "ui/editor/tfm_analiza.h"
#include "ui/main/main_window.h"
#include "ui/main/rename_preview.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWidget>

#include <functional>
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

// Every text of a window the user reads (titles, captions, hints, tab and menu texts, placeholders),
// each under the objectName path of its widget; what the user typed or chose (field contents, list
// entries) and the language file's own description are left out.
using WindowTexts = QMap<QString, QString>;

QString PathOf(const QObject* object) {
    QStringList names;
    for (const QObject* o = object; o; o = o->parent())
        names.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                : o->objectName());
    return names.join(QLatin1Char('.'));
}

QString Readable(const QString& text) {
    QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    return plain.simplified();
}

void CollectTexts(QWidget* root, WindowTexts& texts) {
    static const QStringList kData{"lbAutorL", "lbEmailL", "lbVer",       "LangOpis",
                                   "lbIlosc",  "lbCD",     "EditDictOrt", "Label3"};
    const auto add = [&texts](const QObject* object, const char* kind, const QString& text) {
        const QString readable = Readable(text);
        if (!readable.isEmpty())
            texts.insert(PathOf(object) + QLatin1Char(':') + QLatin1String(kind), readable);
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (kData.contains(widget->objectName()))
            continue;
        if (widget->isWindow())
            add(widget, "title", widget->windowTitle());
        add(widget, "hint", widget->toolTip());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(widget, "caption", button->text());
        else if (auto* label = qobject_cast<QLabel*>(widget))
            add(widget, "caption", label->text());
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            add(widget, "caption", group->title());
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            add(widget, "placeholder", edit->placeholderText());
        else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            for (int c = 0; view->model() && c < view->model()->columnCount(); ++c)
                add(widget, qPrintable(QStringLiteral("column %1").arg(c)),
                    view->model()->headerData(c, Qt::Horizontal).toString());
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->widget(i), "tab", tabs->tabText(i));
        }
    }
    for (QAction* action : root->findChildren<QAction*>()) {
        if (action->isSeparator())
            continue;
        add(action, "caption", action->text());
        if (action->toolTip() != action->text().remove(QLatin1Char('&')))
            add(action, "hint", action->toolTip());
    }
}

// The program's windows, the small dialogs and a message box, as the user meets them.
WindowTexts EveryWindowText(vantrel::app::VantrelProgram& program, const QString& subtitles) {
    vantrel::ProgramContext& context = program.context();
    WindowTexts texts;
    CollectTexts(&program.mainWindow(), texts);
    CollectTexts(program.optionsDialog(), texts);
    vantrel::test::WhenDialogShows<vantrel::TfmAnaliza>([&](vantrel::TfmAnaliza* editor) {
        WhenEditorLoaded(editor, [&texts, editor] {
            CollectTexts(editor, texts);
            CollectTexts(editor->previewDialog(), texts);
            // The dictionary editor names its columns when it shows.
            vantrel::test::WhenDialogShows<vantrel::TdlgSlownikTXT>(
                [&texts](vantrel::TdlgSlownikTXT* dictionary) {
                    CollectTexts(dictionary, texts);
                    dictionary->reject();
                });
            editor->cmdSlownik->click();
            editor->reject();
        });
    });
    vantrel::OpenSubtitleEditor(context, {subtitles, QString(), false});
    const auto collectAndClose = [&texts](QWidget* dialog) {
        CollectTexts(dialog, texts);
        qobject_cast<QDialog*>(dialog)->reject();
    };
    vantrel::test::WhenDialogShows(collectAndClose);
    QString text;
    vantrel::ExecuteTextEdit(context, text);
    vantrel::test::WhenDialogShows(collectAndClose);
    vantrel::ExecuteText2Edit(context);
    context.myListaParameters.Items = QStringList{"VTS_01", "VTS_02", "Text"};
    vantrel::test::WhenDialogShows(collectAndClose);
    int index = -1;
    vantrel::ExecuteMyLista(context, text, index);
    vantrel::test::WhenDialogShows(collectAndClose);
    vantrel::ShowKomunikat(context, vantrel::MessageIcon::Question,
                           context.LookupMessage(QStringLiteral("Pytanie")),
                           context.LookupMessage(QStringLiteral("Plik został zmieniony. Zapisać?")),
                           {vantrel::ButtonKind::Yes, vantrel::ButtonKind::No, vantrel::ButtonKind::Cancel});
    return texts;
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

    // The editor and its dialogs are made the first time a subtitle file is opened, long after the
    // start-up pass translated and coloured the windows; they take the same language and layout.
    void windowsMadeLaterTakeTheLanguageAndLayout() {
        QTemporaryDir root;
        const AppPaths paths = pathsIn(root);
        const QString bin = root.filePath(QStringLiteral("bin"));
        CopyLanguageFiles(bin);
        QFile settings(bin + QStringLiteral("/SubTitle.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[OPTIONS]\r\nLang=English\r\n");
        settings.close();
        const QString subtitles = root.filePath(QStringLiteral("film.txt"));
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_FIXTURES "/subtitle/tmplayer.txt"), subtitles));

        const StartupState state(kVantrel, paths);
        vantrel::app::VantrelProgram program(state, {});
        vantrel::TfmGlownyST& window = program.mainWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        vantrel::ProgramContext& context = program.context();
        QCOMPARE(window.rbT_ORG->text(), QStringLiteral("Original title:"));
        // A layout applied after start-up, as the options dialog applies one.
        context.layout.WINDOWS_TLO = 0x336699;
        context.layout.WINDOWS_PANEL = 0x224466;
        context.applyLayout();
        const QColor windowColour = vantrel::ToQColor(context.layout.WINDOWS_TLO);

        QStringList captions;
        QList<QColor> colours;
        vantrel::test::WhenDialogShows<vantrel::TfmAnaliza>([&](vantrel::TfmAnaliza* editor) {
            WhenEditorLoaded(editor, [&captions, &colours, editor] {
                vantrel::TdlgSlownikTXT* dictionary = editor->dictionaryEditor();
                vantrel::TdlgWork* preview = editor->previewDialog();
                captions << editor->cmdSlownik->text() << editor->cmdAnalizaSl->text()
                         << editor->cmdSave->text() << editor->Label2->text() << dictionary->windowTitle();
                for (const char* name : {"cmdADD", "cmdRemove", "cmdOk"})
                    captions << dictionary->findChild<QAbstractButton*>(QLatin1String(name))->text();
                captions << preview->windowTitle();
                for (QWidget* w : std::initializer_list<QWidget*>{editor, dictionary, preview})
                    colours << w->palette().color(QPalette::Window);
                editor->reject();
            });
        });
        vantrel::OpenSubtitleEditor(context, {subtitles, QString(), false});
        QVERIFY(vantrel::test::AllDialogsHandled());
        QCOMPARE(captions, (QStringList{"Dictionary", "Analyse", "&Save", "Subtitles:", "Text dictionary",
                                        "&Add", "&Remove", "&Close", "Dictionary analysis preview"}));
        QCOMPARE(colours, QList<QColor>(3, windowColour));
        window.close();
    }

    // With English chosen no window keeps a Polish text: each text that reads the same in both
    // languages must be one that is the same in English (names, units, numbers).
    void englishReachesEveryWindow() {
        static const QStringList kSameInBoth{
            "FPS",           "STOP",        "Velmaro", "WWW Explorer", "NFO",  "Video Bitrate",
            "Audio Bitrate", "Sample Rate", "E-mail:", "Format:",      "Film", "MS Office",
            "ISpell",        "...",         "VTS_01",  "VTS_02",       "Text"};
        QTemporaryDir root;
        const AppPaths paths = pathsIn(root);
        CopyLanguageFiles(root.filePath(QStringLiteral("bin")));
        const QString subtitles = root.filePath(QStringLiteral("film.txt"));
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_FIXTURES "/subtitle/tmplayer.txt"), subtitles));
        const StartupState state(kVantrel, paths);
        vantrel::app::VantrelProgram program(state, {});
        vantrel::TfmGlownyST& window = program.mainWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WindowTexts polish = EveryWindowText(program, subtitles);
        QVERIFY(polish.size() > 100);

        auto* options = qobject_cast<vantrel::TdlgOptions*>(program.optionsDialog());
        vantrel::test::WhenDialogShows<vantrel::TdlgOptions>([](vantrel::TdlgOptions* dialog) {
            auto* language = dialog->findChild<QComboBox*>(QStringLiteral("cbLang"));
            language->setCurrentIndex(language->findText(QStringLiteral("English")));
            vantrel::test::PressButton(dialog, QStringLiteral("cmdOk"));
        });
        options->execGeneral();
        QVERIFY(vantrel::test::AllDialogsHandled());
        const WindowTexts english = EveryWindowText(program, subtitles);
        QVERIFY(vantrel::test::AllDialogsHandled());

        static const QRegularExpression polishLetters(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
        static const QRegularExpression letters(QStringLiteral("[A-Za-z]{2,}"));
        QStringList left;
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            const QString& text = it.value();
            const bool unchanged = polish.value(it.key()) == text;
            if (text.contains(polishLetters) ||
                (unchanged && text.contains(letters) && !kSameInBoth.contains(text) &&
                 !text.startsWith(QLatin1String("Vantrel v"))))
                left << it.key() + QStringLiteral(" = ") + text;
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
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

    // Help, version, paths and mistakes on the command line are answered without a display: no
    // DISPLAY and no platform chosen, as from a plain terminal or a script.
    void commandLineAnsweredWithoutDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString none;
        QTest::newRow("help in the default language")
            << QStringList{"--help"} << none << 0 << QStringLiteral("Użycie: Vantrel [opcje] [plik ...]\n")
            << none;
        QTest::newRow("help in the chosen language")
            << QStringList{"--help"} << QStringLiteral("English") << 0
            << QStringLiteral("Usage: Vantrel [options] [file ...]\n") << none;
        QTest::newRow("help after a file name")
            << QStringList{"a.avi", "--help"} << none << 0 << QStringLiteral("Użycie: Vantrel") << none;
        QTest::newRow("version") << QStringList{"--version"} << none << 0
                                 << QStringLiteral("Vantrel ") + embeddedVersion() + QStringLiteral("\n")
                                 << none;
        QTest::newRow("paths") << QStringList{"--print-paths"} << none << 0
                               << QStringLiteral("program folder: ") << none;
        QTest::newRow("edit without a file")
            << QStringList{"--edit"} << QStringLiteral("English") << 2 << none
            << QStringLiteral("Vantrel: The option --edit needs the name of a subtitle file.\n");
        QTest::newRow("edit followed by an option")
            << QStringList{"--edit", "--version"} << none << 2 << none
            << QStringLiteral("Vantrel: Opcja --edit wymaga nazwy pliku napisów.\n");
        QTest::newRow("unknown option")
            << QStringList{"film.avi", "--frobnicate"} << QStringLiteral("English") << 2 << none
            << QStringLiteral(
                   "Vantrel: Unknown option --frobnicate. The options are listed by: Vantrel --help\n");
    }

    void commandLineAnsweredWithoutDisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, lang);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        ProgramCopy copy;
        if (!lang.isEmpty()) {
            QFile settings(copy.folder.filePath(QStringLiteral("SubTitle.ini")));
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write("[OPTIONS]\r\nLang=" + lang.toLatin1() + "\r\n");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(copy.program, arguments);
        QVERIFY(program.waitForFinished(30000));
        const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == exitCode, qPrintable(stdErr));
        QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
        QCOMPARE(out.isEmpty(), stdOut.isEmpty());
        QCOMPARE(stdErr, err);
    }

    // Only known "--" options are options: other names, "-x" among them, are files, as is everything
    // after "--"; the toolkit's own options are passed over on the raw command line.
    void commandLineOptionsAndFiles_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("toolkit");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("editFile");
        QTest::newRow("dash file") << QStringList{"-x", "a.avi"} << false << QStringList{"-x", "a.avi"}
                                   << QString();
        QTest::newRow("after the end of options")
            << QStringList{"--", "--help", "--edit"} << false << QStringList{"--help", "--edit"} << QString();
        QTest::newRow("edit a dash file")
            << QStringList{"--edit", "-x"} << false << QStringList{} << QStringLiteral("-x");
        QTest::newRow("toolkit options")
            << QStringList{"-platform", "offscreen", "--style=fusion", "--reverse", "a.avi"} << true
            << QStringList{"a.avi"} << QString();
        QTest::newRow("switches between files") << QStringList{"a.avi", "--quit-after-show", "b.txt"} << false
                                                << QStringList{"a.avi", "b.txt"} << QString();
    }

    void commandLineOptionsAndFiles() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, toolkit);
        QFETCH(QStringList, files);
        QFETCH(QString, editFile);
        const vantrel::app::CommandLine line = vantrel::app::ParseCommandLine(arguments, toolkit);
        QVERIFY(!line.windowless());
        QCOMPARE(line.files, files);
        QCOMPARE(line.editFile, editFile);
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
