// Lists received from the command line or from a relay: added at once, or after the subtitle editor is
// closed; a second list while one waits is ignored; dialogs in front of the window are closed first.
#include "main_window_fixture.h"
#include "support/dialog_driver.h"
#include "support/pending_events.h"
#include "support/test_main.h"

#include "ui/common/long_operation.h"
#include "ui/common/message_box.h"
#include "ui/main/file_list_view.h"
#include "ui/main/received_list.h"
#include "ui/main/rename_preview.h"
#include "ui/main/subtitle_editor_launcher.h"

#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using vantrel::SubtitleEditorLauncher;
using vantrel::TfmGlownyST;
using vantrel::TOknoKomunikatu;
using vantrel::test::AllDialogsHandled;
using vantrel::test::DialogsSeen;
using vantrel::test::HandlePendingEvents;
using vantrel::test::WhenDialogShows;
using AddingState = vantrel::TfmGlownyST::AddingState;

namespace {

// The editor as the main window sees it: a call that does not return until the editor is closed. It
// stays open while whileOpen runs (from the event loop, as the user's events and relay messages arrive).
class ModalEditor : public SubtitleEditorLauncher {
public:
    // whileOpen holds the test's checks to run while the editor counts as open.
    std::function<void()> whileOpen;
    // calls records each call as "fileName|fps", for example "/…/old.txt|" when no fps is known.
    QStringList calls;
    // answer is returned to the window as the editor's result. It is nullopt unless a test sets
    // it.
    std::optional<QString> answer;

    // Runs a nested event loop that a 50 ms single-shot timer ends after calling whileOpen. The
    // window's call therefore blocks like a modal editor while events keep arriving. The lambda
    // may capture open by reference because exec() does not return before quit(). The timer is
    // parented to open and goes away with it.
    std::optional<QString> editSubtitle(QWidget*, const QString& fileName, const QString& fps) override {
        calls << fileName + QLatin1Char('|') + fps;
        QEventLoop open;
        QTimer::singleShot(50, &open, [&] {
            if (whileOpen)
                whileOpen();
            open.quit();
        });
        open.exec();
        return answer;
    }
};

// The automatic analysis during renaming as the main window sees it: each call returns when the editor is
// closed; duringAnalysis runs (from the event loop) while it is open.
class AnalysingEditor : public SubtitleEditorLauncher {
public:
    // duringAnalysis gets the 1-based number of the current call.
    std::function<void(int call)> duringAnalysis;
    int calls = 0;

    // Editing returns at once with no result. Only analysis is exercised through this class.
    std::optional<QString> editSubtitle(QWidget*, const QString&, const QString&) override { return {}; }
    // Uses the same nested-loop pattern as ModalEditor, but with a 0 ms timer, so the callback
    // runs on the loop's first pass. It always returns nullopt.
    std::optional<QString> analyseSubtitle(QWidget*, const QString&, const QString&) override {
        const int call = ++calls;
        QEventLoop open;
        QTimer::singleShot(0, &open, [&] {
            if (duringAnalysis)
                duringAnalysis(call);
            open.quit();
        });
        open.exec();
        return std::nullopt;
    }
};

// Expects the program's message box with this text and closes it with its first button.
void ExpectBox(const QString& text) {
    // The text is captured by value because the handler runs after ExpectBox has returned.
    // QCOMPARE requires the whole text to match exactly.
    WhenDialogShows<TOknoKomunikatu>([text](TOknoKomunikatu* box) {
        QCOMPARE(BoxText(box), text);
        QTest::keyClick(box, Qt::Key_Return);
    });
}

// kDone is the completion box shown after every list that is taken in.
const QString kDone = QStringLiteral("Zakończono dodawanie filmu.");

} // namespace

class TestReceivedLists : public QObject {
    Q_OBJECT

private slots:
    // Names are quoted and separated by spaces. Unquoted text is joined, with its space, to the
    // next name: x "/f/a.avi" gives the single name "x /f/a.avi". Empty text gives no names.
    void splittingTheListText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two names") << "\"/f/a.avi\" \"/f/b.txt\"" << QStringList{"/f/a.avi", "/f/b.txt"};
        QTest::newRow("spaces inside names") << "\"/f/Matrix CD1.avi\" \"/f/my subs.txt\""
                                             << QStringList{"/f/Matrix CD1.avi", "/f/my subs.txt"};
        QTest::newRow("unquoted text joins the next name") << "x \"/f/a.avi\"" << QStringList{"x /f/a.avi"};
        QTest::newRow("empty text") << "" << QStringList{};
        QTest::newRow("Polish letters") << "\"/f/żółw.avi\"" << QStringList{"/f/żółw.avi"};
    }

    void splittingTheListText() {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QCOMPARE(vantrel::SplitReceivedList(text), names);
        // The round trip is checked only where it holds. The empty row and the row starting with x
        // are skipped, since joining their names would not give back their text.
        if (!names.isEmpty() && !text.startsWith(QLatin1Char('x')))
            QCOMPARE(vantrel::JoinReceivedList(names), text);
    }

    void commandLineIsTakenAtTheFirstActivation() {
        MainWindowFixture f;
        const QString film = f.makeFile(QStringLiteral("film.avi"));
        const QString subs = f.makeFile(QStringLiteral("napisy.txt"));
        ExpectBox(kDone);
        // Names passed to open() act as the command line. ExpectBox comes first because the
        // completion box shows as the window starts.
        TfmGlownyST& w = f.open({film, subs});
        QTRY_VERIFY(AllDialogsHandled());
        QCOMPARE(ListTexts(w.lbAVI), QStringList{QStringLiteral("CD 01: film.avi")});
        QCOMPARE(ListTexts(w.lbTXT), QStringList{QStringLiteral("CD 01: napisy.txt")});
        QCOMPARE(w.addingState(), AddingState::Idle);
        // Taken once: another activation does not add the files again.
        const int seen = DialogsSeen();
        QVERIFY(ActivateAgain(w));
        QCOMPARE(DialogsSeen(), seen);
        QCOMPARE(w.lists().filmCount(), 1);
    }

    // Some desktops never activate a newly started window; the files are taken once it is up.
    void commandLineIsTakenWithoutActivation() {
        MainWindowFixture f;
        const QString film = f.makeFile(QStringLiteral("film.avi"));
        const QString subs = f.makeFile(QStringLiteral("napisy.txt"));
        // Returning true drops every WindowActivate event sent to w. create() builds the window
        // without showing it, so the filter is in place before show().
        struct NoActivation : QObject {
            bool eventFilter(QObject*, QEvent* event) override {
                return event->type() == QEvent::WindowActivate;
            }
        } noActivation;
        TfmGlownyST& w = f.create({film, subs});
        w.installEventFilter(&noActivation);
        ExpectBox(kDone);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(AllDialogsHandled());
        QCOMPARE(ListTexts(w.lbAVI), QStringList{QStringLiteral("CD 01: film.avi")});
        QCOMPARE(ListTexts(w.lbTXT), QStringList{QStringLiteral("CD 01: napisy.txt")});
        // A later activation does not take them again.
        w.removeEventFilter(&noActivation);
        const int seen = DialogsSeen();
        QVERIFY(ActivateAgain(w));
        QCOMPARE(DialogsSeen(), seen);
        QCOMPARE(w.lists().filmCount(), 1);
    }

    // Names that cannot point at the file the sender meant are refused and named in the completion
    // message; the others are added.
    void unusableNamesAreRefusedWithTheirReason_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason"); // empty: added
        QTest::newRow("relative name")
            << "Film.CD1.avi" << QStringLiteral("Nazwa pliku nie jest ścieżką bezwzględną.");
        QTest::newRow("relative name with a folder")
            << "film/Film.CD1.txt" << QStringLiteral("Nazwa pliku nie jest ścieżką bezwzględną.");
        // <dir> is replaced with the user folder below. A name holding U+FFFD that matches no file
        // is refused as non-UTF-8. The same character in a name that exists (Kopia, created below)
        // is accepted, so existence decides.
        QTest::newRow("name that was not UTF-8")
            << QStringLiteral("<dir>/Film\uFFFD.avi")
            << QStringLiteral("Nazwa pliku nie była zapisana w UTF-8 i nie wskazuje żadnego pliku.");
        QTest::newRow("existing file named with U+FFFD")
            << QStringLiteral("<dir>/Kopia\uFFFD.avi") << QString();
    }

    void unusableNamesAreRefusedWithTheirReason() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // kept is a valid absolute film sent first in every row. The row's name follows it.
        const QString kept = f.makeFile(QStringLiteral("Film.CD2.avi"));
        f.makeFile(QStringLiteral("Kopia\uFFFD.avi"));
        name.replace(QStringLiteral("<dir>"), f.userFiles.path());
        // Expected text: the completion message, a blank line, a header, then one "name: reason"
        // line for each refused name.
        const QString expected = reason.isEmpty() ? kDone
                                                  : kDone + QStringLiteral("\n\nTych plików nie dodano:\n") +
                                                        name + QStringLiteral(": ") + reason;
        ExpectBox(expected);
        // 0 is returned for a list that is taken in. A list ignored while another waits returns 1
        // (see listWaitsWhileTheEditorIsOpen).
        QCOMPARE(w.ReceiveFileList(vantrel::JoinReceivedList({kept, name})), 0);
        QVERIFY(AllDialogsHandled());
        // Two entries if the row's name was accepted, otherwise only kept.
        QCOMPARE(w.lists().filmCount() + w.lists().subtitleCount(), reason.isEmpty() ? 2 : 1);
        QCOMPARE(w.lists().films().first().FullName(), kept);
    }

    void longListOfRefusedNamesIsCutShort() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QStringList names;
        QStringList shown;
        // All 25 names are relative, so all are refused. Only the first 20 get a line; the other 5
        // are summed up as "… (+5)".
        for (int i = 1; i <= 25; ++i) {
            names << QStringLiteral("plik %1.avi").arg(i);
            if (i <= 20)
                shown << names.last() + QStringLiteral(": Nazwa pliku nie jest ścieżką bezwzględną.");
        }
        ExpectBox(kDone + QStringLiteral("\n\nTych plików nie dodano:\n") + shown.join(QLatin1Char('\n')) +
                  QStringLiteral("\n… (+5)"));
        w.ReceiveFileList(vantrel::JoinReceivedList(names));
        QVERIFY(AllDialogsHandled());
        QCOMPARE(w.lists().filmCount(), 0);
    }

    void receivedListReplacesBothLists() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // Old files are dropped first, so the received list must replace both lists rather than
        // append to them.
        DropFiles(w.lbAVI, {f.makeFile("old.avi"), f.makeFile("old.txt")});
        // The list holds two films marked CD1 and CD2, one subtitle, and a .doc file that ends up
        // in neither list.
        const QString text =
            vantrel::JoinReceivedList({f.userPath("Nowy film CD1.avi"), f.userPath("Nowy film CD2.avi"),
                                       f.userPath("nowe napisy.txt"), f.userPath("opis.doc")});
        ExpectBox(kDone);
        QCOMPARE(w.ReceiveFileList(text), 0);
        QVERIFY(AllDialogsHandled());
        QCOMPARE(ListTexts(w.lbAVI), (QStringList{"CD 01: Nowy film CD1.avi", "CD 02: Nowy film CD2.avi"}));
        QCOMPARE(ListTexts(w.lbTXT), QStringList{QStringLiteral("CD 01: nowe napisy.txt")});
        QCOMPARE(w.EditT_ORG->text(), QStringLiteral("Nowy film")); // the part marker is not proposed
        // The received names are cleared once they have been added.
        QVERIFY(w.receivedNames().isEmpty());
    }

    void emptyListClearsBothLists() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        DropFiles(w.lbAVI, {f.makeFile("old.avi"), f.makeFile("old.txt")});
        ExpectBox(kDone);
        // Empty text still counts as a list: both lists are cleared and the counter shows 0.
        w.ReceiveFileList(QString());
        QVERIFY(AllDialogsHandled());
        QCOMPARE(w.lists().filmCount(), 0);
        QCOMPARE(w.lists().subtitleCount(), 0);
        QCOMPARE(w.lbCD->text(), QStringLiteral("0"));
    }

    void threeHundredNamesAreAllAdded() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QStringList names;
        // Every third name is a subtitle, giving 100 .txt and 200 .avi. Name 300 is a .txt, so the
        // last film row is "CD 200: plik 299.avi". Unlike the refused-name lines, added names are
        // not capped.
        for (int i = 1; i <= 300; ++i)
            names << f.userPath(QStringLiteral("plik %1.%2").arg(i).arg(i % 3 == 0 ? "txt" : "avi"));
        ExpectBox(kDone);
        w.ReceiveFileList(vantrel::JoinReceivedList(names));
        QVERIFY(AllDialogsHandled());
        QCOMPARE(w.lists().filmCount(), 200);
        QCOMPARE(w.lists().subtitleCount(), 100);
        QCOMPARE(w.lbCD->text(), QStringLiteral("200"));
        QCOMPARE(ListTexts(w.lbAVI).last(), QStringLiteral("CD 200: plik 299.avi"));
    }

    void listWaitsWhileTheEditorIsOpen() {
        MainWindowFixture f;
        ModalEditor editor;
        TfmGlownyST& w = f.create();
        // The launcher is set on the created window before open().
        w.setEditorLauncher(&editor);
        f.open();
        DropFiles(w.lbAVI, {f.makeFile("old.avi"), f.makeFile("old.txt")});
        // Selecting the subtitle row enables the analysis action. QTRY waits until that happens.
        w.lbTXT->selectRow(0);
        QTRY_VERIFY(w.cmdAnaliza->isEnabled());

        const QString first = vantrel::JoinReceivedList({f.userPath("first.avi"), f.userPath("first.txt")});
        const QString second = vantrel::JoinReceivedList({f.userPath("second.avi")});
        int seenWhileOpen = -1;
        // While the editor is open, the first list becomes Pending and adds nothing yet. A second
        // list returns 1 and shows no box. Idle event processing still leaves the first list
        // Pending.
        editor.whileOpen = [&] {
            QVERIFY(w.isEditing());
            w.ReceiveFileList(first);
            QCOMPARE(w.addingState(), AddingState::Pending);
            QCOMPARE(w.lists().films().at(0).FileName, QStringLiteral("old.avi")); // nothing added yet
            seenWhileOpen = DialogsSeen();
            QCOMPARE(w.ReceiveFileList(second), 1); // ignored without a word, but the sender is told
            QCOMPARE(DialogsSeen(), seenWhileOpen);
            QVERIFY(HandlePendingEvents()); // idle time with the editor still open resumes nothing
            QCOMPARE(w.addingState(), AddingState::Pending);
        };
        // Three boxes in this order: the busy notice when the first list arrives, the resume
        // notice after the editor closes, then completion.
        ExpectBox(
            QStringLiteral("Trwa edycja napisów. Wznowienie nastąpi po zakończeniu bieżącej operacji."));
        ExpectBox(QStringLiteral("Nastąpiło wznowienie operacji dodawania filmów."));
        ExpectBox(kDone);
        w.cmdAnaliza->trigger();
        QTRY_VERIFY(AllDialogsHandled());
        QTRY_COMPARE(w.addingState(), AddingState::Idle);
        QVERIFY(!w.isEditing());
        QCOMPARE(ListTexts(w.lbAVI), QStringList{QStringLiteral("CD 01: first.avi")});
        QCOMPARE(ListTexts(w.lbTXT), QStringList{QStringLiteral("CD 01: first.txt")});
        // The editor ran once, for old.txt, with an empty fps because no technical values were set
        // for old.avi.
        QCOMPARE(editor.calls, QStringList{f.userPath("old.txt") + QStringLiteral("|")});
    }

    // The renaming opens the editor once per subtitle; a list that came while the first one was open
    // waits for the whole renaming, not only for that editor.
    void listWaitsForTheWholeRenaming() {
        MainWindowFixture f;
        AnalysingEditor editor;
        TfmGlownyST& w = f.create();
        w.setEditorLauncher(&editor);
        f.open();
        // With the options set here, the save calls analyseSubtitle once per subtitle and writes a
        // .nfo for each of the three parts.
        f.context->options.AutoTech = false;
        f.context->options.CzyAnaliza = true;
        f.context->options.CzyNFO = true;
        QStringList files;
        for (int part = 1; part <= 3; ++part)
            files << f.makeFile(QStringLiteral("część %1.avi").arg(part))
                  << f.makeFile(QStringLiteral("część %1.txt").arg(part));
        DropFiles(w.lbAVI, files);
        w.EditT_ORG->setText(QStringLiteral("Matrix"));
        // The title is set both in the edit box and in the lists before the save action is
        // enabled.
        w.lists().setOriginalTitle(QStringLiteral("Matrix"));
        QTRY_VERIFY(w.cmdSave->isEnabled());

        const QString list = vantrel::JoinReceivedList({f.makeFile(QStringLiteral("inny.avi"))});
        QStringList seen;
        // The list arrives during the first analysis and is accepted (0). Each call then processes
        // events and records its call number, the adding state and the film count.
        editor.duringAnalysis = [&](int call) {
            if (call == 1)
                QCOMPARE(w.ReceiveFileList(list), 0);
            QVERIFY(HandlePendingEvents()); // idle time, with the editor open and between two editors
            seen
                << QStringLiteral("%1: %2 %3").arg(call).arg(int(w.addingState())).arg(w.lists().filmCount());
        };
        WhenDialogShows<vantrel::TdlgRenamePreview>(
            [](vantrel::TdlgRenamePreview* preview) { preview->okButton()->click(); });
        ExpectBox(
            QStringLiteral("Trwa edycja napisów. Wznowienie nastąpi po zakończeniu bieżącej operacji."));
        ExpectBox(QStringLiteral("Nastąpiło wznowienie operacji dodawania filmów."));
        ExpectBox(kDone);
        w.cmdSave->trigger();
        QTRY_VERIFY(AllDialogsHandled());
        const QString pending = QString::number(int(AddingState::Pending));
        // Pending with three films at every call shows the list was applied neither inside an
        // editor nor in the gaps between editors.
        QCOMPARE(seen, (QStringList{"1: " + pending + " 3", "2: " + pending + " 3", "3: " + pending + " 3"}));
        for (int part = 1; part <= 3; ++part) {
            // All three parts were renamed and got their .nfo before the waiting list replaced the
            // films with inny.avi.
            QVERIFY(QFile::exists(f.userPath(QStringLiteral("Matrix CD%1.nfo").arg(part))));
            QVERIFY(QFile::exists(f.userPath(QStringLiteral("Matrix CD%1.txt").arg(part))));
        }
        QCOMPARE(ListTexts(w.lbAVI), QStringList{QStringLiteral("CD 01: inny.avi")});
        QCOMPARE(w.addingState(), AddingState::Idle);
    }

    // The renaming reads its films on a worker and then renames them here; a list received and a click
    // on the film list while it works are held by the operation's rule and change nothing until it ends,
    // and what the worker read still reaches the renamed films.
    void listAndClicksDuringTheFilmReadingWait() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        f.context->options.AutoTech = true;
        f.context->options.CzyAnaliza = false;
        f.context->options.CzyNFO = true;
        f.context->nfoFields = vantrel::nfoFPS;
        QStringList films;
        for (int part = 1; part <= 3; ++part) {
            films << f.userPath(QStringLiteral("część %1.avi").arg(part));
            QVERIFY(QFile::copy(QStringLiteral(VANTREL_FIXTURES "/media/avi_xvid_mp3.avi"), films.last()));
        }
        DropFiles(w.lbAVI, films);
        w.EditT_ORG->setText(QStringLiteral("Matrix"));
        w.lists().setOriginalTitle(QStringLiteral("Matrix"));
        QTRY_VERIFY(w.cmdSave->isEnabled());
        const QStringList before = ListTexts(w.lbAVI);
        // The point at the centre of the third row is computed before the save, for the click made
        // during the operation.
        const QPoint third = w.lbAVI->visualRect(w.lbAVI->model()->index(2, 0)).center();
        const int selected = w.lbAVI->selectedRow();

        const QString list = vantrel::JoinReceivedList({f.makeFile(QStringLiteral("inny.avi"))});
        QStringList seen;
        bool reached = false;
        // The first non-empty status message is the moment the test acts. reached keeps later
        // messages from repeating the checks, and isRunning confirms the operation is under way by
        // then.
        QObject::connect(w.statusBar(), &QStatusBar::messageChanged, &w, [&](const QString& message) {
            if (reached || message.isEmpty())
                return;
            reached = true;
            QVERIFY(vantrel::LongOperation::isRunning(&w));
            QCOMPARE(w.ReceiveFileList(list), 0);
            // The click on the third row and the 30 ms wait let the window process the click. The
            // recorded state must show Pending, the earlier selection, and an unchanged list.
            QTest::mouseClick(w.lbAVI->viewport(), Qt::LeftButton, {}, third);
            QTest::qWait(30);
            seen << QStringLiteral("%1 %2").arg(int(w.addingState())).arg(w.lbAVI->selectedRow())
                 << ListTexts(w.lbAVI);
        });
        WhenDialogShows<vantrel::TdlgRenamePreview>(
            [](vantrel::TdlgRenamePreview* preview) { preview->okButton()->click(); });
        // Only the resume and completion boxes are expected. No busy notice appears here, unlike
        // in the editor tests.
        ExpectBox(QStringLiteral("Nastąpiło wznowienie operacji dodawania filmów."));
        ExpectBox(kDone);
        w.cmdSave->trigger();
        QTRY_VERIFY(AllDialogsHandled());
        QCOMPARE(seen,
                 QStringList{QStringLiteral("%1 %2").arg(int(AddingState::Pending)).arg(selected)} + before);
        for (int part = 1; part <= 3; ++part) {
            QFile nfo(f.userPath(QStringLiteral("Matrix CD%1.nfo").arg(part)));
            QVERIFY(nfo.open(QIODevice::ReadOnly));
            // Each .nfo must carry the FPS the worker read from the copied fixture, so the read
            // results reached the renamed films.
            QVERIFY(nfo.readAll().contains("FPS: 25.000"));
        }
        QCOMPARE(ListTexts(w.lbAVI), QStringList{QStringLiteral("CD 01: inny.avi")});
        QCOMPARE(w.addingState(), AddingState::Idle);
    }

    void editorHandsBackItsNewName() {
        MainWindowFixture f;
        ModalEditor editor;
        // The editor hands back a full name in another folder.
        editor.answer = QStringLiteral("/elsewhere/renamed.txt");
        TfmGlownyST& w = f.create();
        w.setEditorLauncher(&editor);
        f.open();
        DropFiles(w.lbAVI, {f.makeFile("a.avi"), f.makeFile("a.txt")});
        vantrel::MediaValues values;
        values.Fps = QStringLiteral("23.976");
        // The fps set on film 0 is passed to the editor along with the matching subtitle's path.
        w.lists().setFilmTechnical(0, values);
        // A double click in the subtitle list opens the editor too.
        const QPoint first = w.lbTXT->visualRect(w.lbTXT->model()->index(0, 0)).center();
        // A double click as the system delivers it: a click, then the double-click event.
        QTest::mouseClick(w.lbTXT->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(w.lbTXT->viewport(), Qt::LeftButton, {}, first);
        QTRY_COMPARE(editor.calls.size(), 1);
        // After the editor returns, the entry shows the new file name and takes its folder from
        // the answer, kept with a trailing slash.
        QCOMPARE(editor.calls.first(), f.userPath("a.txt") + QStringLiteral("|23.976"));
        QCOMPARE(ListTexts(w.lbTXT), QStringList{QStringLiteral("CD 01: renamed.txt")});
        QCOMPARE(w.lists().subtitles().first().Path, QStringLiteral("/elsewhere/"));
    }

    void dialogsInFrontAreClosedFirst() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QDialog options(&w);
        options.setObjectName(QStringLiteral("dlgOptions"));
        const QString text = vantrel::JoinReceivedList({f.userPath("film.avi")});
        // The list arrives while the dialog is open; the dialog is left open for it.
        WhenDialogShows([&](QWidget* dialog) { QCOMPARE(dialog, static_cast<QWidget*>(&options)); });
        ExpectBox(kDone);
        bool dialogWasOpen = false;
        // The timer fires inside exec()'s loop, so the list arrives while the dialog is showing.
        QTimer::singleShot(100, &w, [&] {
            dialogWasOpen = options.isVisible();
            w.ReceiveFileList(text);
        });
        // exec() returns Rejected because the window closed the dialog. dialogWasOpen proves the
        // list came while it was still visible.
        QCOMPARE(options.exec(), int(QDialog::Rejected));
        QVERIFY(dialogWasOpen);
        QTRY_VERIFY(AllDialogsHandled());
        QCOMPARE(w.lists().filmCount(), 1);
    }

    void minimisedWindowIsRestored() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        w.showMinimized();
        QTRY_VERIFY(w.isMinimized());
        ExpectBox(kDone);
        w.ReceiveFileList(vantrel::JoinReceivedList({f.userPath("film.avi")}));
        QVERIFY(AllDialogsHandled());
        // Checked without QTRY: the window is already restored when ReceiveFileList returns.
        QVERIFY(!w.isMinimized());

        w.showMinimized();
        QTRY_VERIFY(w.isMinimized());
        // RestoreRequest restores a minimised window without any list.
        w.RestoreRequest();
        QVERIFY(!w.isMinimized());
    }
};

VANTREL_TEST_CLASS(TestReceivedLists)

#include "test_received_lists.moc"
