/*
 * Tests LongOperation, which holds a window's commands still while work runs and gives them back
 * when it ends, even when an exception unwinds it. Each test builds a fresh Window, opens an
 * operation on it and checks which widgets are enabled during and after it. Other tests check that
 * one stop flag is shared by the subtitle callbacks, the analysis hooks, the media host, the wait
 * panel, rename progress and the worker's cancel token. They also check that run() does its work
 * on another thread but shows questions on the window's thread. Dialogs are answered by
 * WhenDialogShows handlers, which must be registered before the call that shows the dialog;
 * AllDialogsHandled then confirms that each one was used.
 */
#include "ui/common/long_operation.h"

#include "core/media/media_info.h"
#include "ui/common/input_dialogs.h"
#include "ui/common/message_box.h"
#include "ui/common/run_command.h"
#include "ui/common/wait_window.h"

#include "ui_common_fixture.h"

#include "support/dialog_driver.h"
#include "support/test_main.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStringListModel>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A window with the kinds of commands a long operation must hold still.
struct Window {
    // Owns every widget below as a child, so they are destroyed with the Window at the end of each
    // test.
    QWidget widget;
    QPushButton* run;
    // Starts disabled, to show that the operation gives back the enabled state each command had
    // before, not a blanket "enabled".
    QPushButton* disabled;
    QLineEdit* edit;
    // Starts disabled; the operation enables it while it runs and disables it again afterwards.
    QPushButton* stop;
    QAction* action;
    QShortcut* shortcut;
    QListView* list;
    // Four rows, so a click on row 2 can be told apart from the starting current row 0.
    QStringListModel model{QStringList{"a", "b", "c", "d"}};

    Window() {
        auto* layout = new QVBoxLayout(&widget);
        run = new QPushButton(QStringLiteral("Run"), &widget);
        disabled = new QPushButton(QStringLiteral("Off"), &widget);
        disabled->setEnabled(false);
        edit = new QLineEdit(&widget);
        stop = new QPushButton(QStringLiteral("STOP"), &widget);
        stop->setObjectName(QStringLiteral("cmdStop"));
        stop->setEnabled(false);
        list = new QListView(&widget);
        list->setModel(&model);
        // Starting at row 0 lets the list tests see that clicks and keys made during an operation
        // left the selection where it was.
        list->setCurrentIndex(model.index(0, 0));
        // The casts give the braced list one element type, which the range-for over an initializer
        // list needs.
        for (QWidget* w :
             {static_cast<QWidget*>(run), static_cast<QWidget*>(disabled), static_cast<QWidget*>(edit),
              static_cast<QWidget*>(stop), static_cast<QWidget*>(list)})
            layout->addWidget(w);
        action = new QAction(QStringLiteral("Save"), &widget);
        // Added to the widget's own action list, so it belongs to the window's commands and not to
        // a child's.
        widget.addAction(action);
        shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), &widget);
        widget.resize(300, 300);
        widget.show();
    }
};

} // namespace

class TestLongOperation : public QObject {
    Q_OBJECT

    ContextFixture fixture;
    // Every test slot uses the single fixture member, so settings changed through it (language,
    // layout colours) carry over into later tests unless they are set back.
    ProgramContext& context() { return *fixture.context; }

private Q_SLOTS:
    // Everything except the list and STOP is disabled inside the scope; the destructor at the
    // closing brace puts each back.
    void commandsAreHeldAndPutBack() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        {
            LongOperation op(context(), &w.widget, w.stop);
            QVERIFY(LongOperation::isRunning(&w.widget));
            QVERIFY(!w.run->isEnabled());
            QVERIFY(!w.edit->isEnabled());
            QVERIFY(!w.action->isEnabled());
            QVERIFY(!w.shortcut->isEnabled());
            QVERIFY(w.stop->isEnabled());
            QVERIFY(w.list->isEnabled()); // lists keep their look
        }
        QVERIFY(!LongOperation::isRunning(&w.widget));
        QVERIFY(w.run->isEnabled());
        QVERIFY(w.edit->isEnabled());
        QVERIFY(w.action->isEnabled());
        QVERIFY(w.shortcut->isEnabled());
        QVERIFY(!w.disabled->isEnabled()); // was off before, stays off
        QVERIFY(!w.stop->isEnabled());
    }

    // An editor or a preview the window built earlier (its child windows) is what the operation may be
    // waiting on: their commands stay usable; the window's own pop-up menu is held like the window.
    void windowsItOpensKeepTheirCommands() {
        Window w;
        QDialog editor(&w.widget);
        auto* ok = new QPushButton(QStringLiteral("Ok"), &editor);
        auto* editorStop = new QPushButton(QStringLiteral("STOP"), &editor);
        auto* editorAction = new QAction(QStringLiteral("Zapisz"), &editor);
        editor.addAction(editorAction);
        auto* editorShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), &editor);
        auto* menu = new QMenu(&w.widget);
        QAction* menuAction = menu->addAction(QStringLiteral("Dodaj pliki"));
        {
            // The window's operation holds the window and the menu parented to it, but not the
            // commands of the child dialog.
            LongOperation op(context(), &w.widget, w.stop);
            QVERIFY(!w.run->isEnabled());
            QVERIFY(!menuAction->isEnabled());
            QVERIFY(ok->isEnabled());
            QVERIFY(editorStop->isEnabled());
            QVERIFY(editorAction->isEnabled());
            QVERIFY(editorShortcut->isEnabled());

            // The editor's own operation, run while the window's one waits on it, has a working STOP.
            LongOperation inner(context(), &editor, editorStop);
            // A second operation, opened on the editor, holds the editor's own commands and
            // enables the editor's STOP.
            QVERIFY(!ok->isEnabled());
            editorStop->click();
            // Each operation has its own stop flag: the click reaches only the inner one.
            QVERIFY(inner.stopRequested());
            QVERIFY(!op.stopRequested());
        }
        // The inner operation is destroyed before the outer one, so the editor's commands come
        // back after both scopes end.
        QVERIFY(ok->isEnabled());
        QVERIFY(menuAction->isEnabled());
    }

    void anExceptionPutsTheCommandsBackBeforeTheErrorBox() {
        Window w;
        fixture.context->attach(&w.widget);
        bool runEnabledAtBox = false;
        // Reads the Run button's state at the moment the error box appears. True here proves the
        // operation's destructor ran during unwinding, before RunCommand showed the box.
        WhenDialogShows<TOknoKomunikatu>([&](TOknoKomunikatu* box) {
            runEnabledAtBox = w.run->isEnabled();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // RunCommand catches the thrown Error and reports it in a message box on the window.
        RunCommand(&w.widget, [&] {
            LongOperation op(context(), &w.widget, w.stop);
            throw Error(QStringLiteral("przerwane"));
        });
        QVERIFY(AllDialogsHandled());
        QVERIFY(runEnabledAtBox);
        QVERIFY(w.run->isEnabled());
    }

    // No timer is involved: a queued call is delivered only when yield() processes events, so the
    // loop ends exactly when the click lands.
    void stopClickedWhileYieldingEndsTheWork() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        LongOperation op(context(), &w.widget, w.stop);
        int stopCalls = 0;
        op.onStop([&] { ++stopCalls; });
        // The click waits in the event queue until the work yields.
        QMetaObject::invokeMethod(
            w.stop, [&] { QTest::mouseClick(w.stop, Qt::LeftButton); }, Qt::QueuedConnection);
        const QDeadlineTimer guard(10'000); // only against a hang; nothing here is timed
        while (!op.stopRequested() && !guard.hasExpired())
            op.yield();
        QVERIFY(op.stopRequested());
        QCOMPARE(stopCalls, 1);
        // A second stop request does not call the onStop callback again; it runs once per
        // operation.
        op.requestStop();
        QCOMPARE(stopCalls, 1);
    }

    void aSecondOperationOnTheSameWindowIsRefused() {
        Window w;
        {
            // Opened without a STOP button, which the constructor accepts.
            LongOperation first(context(), &w.widget);
            // The refused constructor throws before it changes any widget, and the first operation
            // keeps its hold.
            QVERIFY_THROWS_EXCEPTION(OperationBusyError, LongOperation(context(), &w.widget));
            QVERIFY(!w.run->isEnabled()); // the refused one changed nothing
        }
        // After the first operation ends, the window is free for a new one.
        QVERIFY(w.run->isEnabled());
        LongOperation again(context(), &w.widget);
        QVERIFY(LongOperation::isRunning(&w.widget));
    }

    void closingTheWindowAsksForAStop() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        LongOperation op(context(), &w.widget, w.stop);
        // close() returns false because the close is refused, and the refusal is turned into a
        // stop request.
        QVERIFY(!w.widget.close());
        QVERIFY(w.widget.isVisible());
        QVERIFY(op.stopRequested());
    }

    void listsIgnoreClicksAndKeysWhileItRuns() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        // Taken before the operation starts, so the click position aims at row 2 independently of
        // any effect the operation has.
        const QPoint third = w.list->visualRect(w.model.index(2, 0)).center();
        {
            LongOperation op(context(), &w.widget, w.stop);
            QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, third);
            QTest::keyClick(w.list, Qt::Key_Down);
            // The list stays enabled, keeping its look, but neither the click nor the key moves
            // the current row.
            QCOMPARE(w.list->currentIndex().row(), 0);
        }
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, third);
        QCOMPARE(w.list->currentIndex().row(), 2);
    }

    void subtitleQuestionsAndStop() {
        Window w;
        SubtitleDocument document;
        // Switched to English so the captions and title below can be compared as fixed text.
        // Polish is set back afterwards so later tests see it.
        context().setLanguage(QStringLiteral("English"));
        LongOperation op(context(), &w.widget, w.stop);
        const SubtitleCallbacks callbacks = op.subtitleCallbacks(document);
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Question"));
            QVERIFY(box->messageLabel()->text().contains(QLatin1String("Are you sure you want to delete")));
            QCOMPARE(VisibleButtonCaptions(box), (QStringList{"&Yes", "&No"}));
            PressButton(box, QStringLiteral("Button2"));
        });
        // Button2 is No, so ask() returns false.
        QVERIFY(!callbacks.ask(QStringLiteral("Jesteś pewien, że chcesz usunąć linię?")));
        context().setLanguage(QStringLiteral("Polish"));
        QVERIFY(AllDialogsHandled());

        QVERIFY(!document.stopPressed());
        // The STOP click reaches the subtitle document through the callbacks, because they share
        // the operation's stop flag.
        QTest::mouseClick(w.stop, Qt::LeftButton);
        QVERIFY(document.stopPressed());
    }

    void capitalIQuestionHasThreeAnswers() {
        Window w;
        LongOperation op(context(), &w.widget, w.stop);
        DictionaryAnalysis analysis({}, {}, AnalysisSwitches{});
        const DictionaryAnalysis::Hooks hooks = op.analysisHooks(analysis);
        analysis.setHooks(hooks);
        CapitalIQuestion question;
        question.text = QStringLiteral("Ile razy?");
        question.position = 1;
        question.displayText = QStringLiteral("&Ile razy?");
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Uwaga"));
            QVERIFY(box->messageLabel()->text().contains(QLatin1String("<u>I</u>le razy?")));
            QCOMPARE(VisibleButtonCaptions(box), (QStringList{"&Tak", "&Nie", "Przerwij"}));
            // Button3 answers abort for this one question. It does not stop the analysis, as the
            // next checks show; only the operation's stop does.
            PressButton(box, QStringLiteral("Button3"));
        });
        QCOMPARE(hooks.askCapitalI(question), kAnswerAbort);
        QVERIFY(AllDialogsHandled());
        QVERIFY(!analysis.stopRequested());
        op.requestStop();
        QVERIFY(analysis.stopRequested());
    }

    void mediaHostShowsTheWaitPanelAndStops() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        TMediaInfo media;
        // Opened without a STOP button; the wait panel supplies its own.
        LongOperation op(context(), &w.widget);
        MediaHost& host = op.mediaHost(media);

        host.showWaitPanel();
        WaitPanel* panel = op.waitPanel();
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->parentWidget(), &w.widget);
        // The label shows the default-language text, since this test does not change the language.
        QCOMPARE(panel->label()->text(), QStringLiteral("Czekaj..."));
        QVERIFY(panel->stopButton()->isEnabled());
        QVERIFY(!host.stopRequested());
        QTest::mouseClick(panel->stopButton(), Qt::LeftButton);
        // One token: the readers poll the host's, which is the operation's.
        QVERIFY(host.stopRequested());
        QVERIFY(op.stopRequested());
        host.hideWaitPanel();
        QVERIFY(!panel->isVisible());
        // After STOP nothing more is asked.
        QCOMPARE(host.pickTitle(QStringLiteral("DVD"), QString(), {"VTS_01", "VTS_02"}), -1);
    }

    void mediaHostPicksTitles() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        TMediaInfo media;
        LongOperation op(context(), &w.widget);
        MediaHost& host = op.mediaHost(media);
        WhenDialogShows<TdlgTableName3D>([](TdlgTableName3D* dialog) {
            QCOMPARE(dialog->list()->count(), 3);
            dialog->list()->setCurrentIndex(2);
            PressButton(dialog, QStringLiteral("cmdOk"));
        });
        // The returned value is the list row chosen in the dialog, 2 of three titles; Escape below
        // cancels and gives -1.
        QCOMPARE(host.pickTitle(QStringLiteral("DVD"), QString(), {"VTS_01", "VTS_02", "VTS_03"}), 2);
        WhenDialogShows<TdlgTableName3D>(
            [](TdlgTableName3D* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QCOMPARE(host.pickTitle(QStringLiteral("DVD"), QString(), {"VTS_01", "VTS_02"}), -1);
        QVERIFY(AllDialogsHandled());
    }

    // Work handed to a worker comes back on the window's thread: its result, or its error as thrown.
    void workerResultAndErrorComeBackToTheWindowThread() {
        Window w;
        LongOperation op(context(), &w.widget, w.stop);
        QThread* workedOn = nullptr;
        // run() returns the worker's value, here the string "done", to the caller.
        QCOMPARE(op.run([&] {
            workedOn = QThread::currentThread();
            return QStringLiteral("done");
        }),
                 QStringLiteral("done"));
        QVERIFY(workedOn && workedOn != QThread::currentThread());
        try {
            // The worker's Error is thrown again from run() on the calling thread, with its key
            // unchanged.
            op.run([] { throw Error(QStringLiteral("Nieznany błąd zapisu.")); });
            QFAIL("the worker's error was lost");
        } catch (const Error& e) {
            QCOMPARE(e.key(), QStringLiteral("Nieznany błąd zapisu."));
        }
        QVERIFY(!w.run->isEnabled()); // the operation still holds the window
    }

    // While a worker runs the window's event loop goes on under the one rule: list clicks are ignored,
    // STOP and closing the window both end the worker at its next poll, and the window stays.
    void eventsWhileAWorkerRunsFollowTheRule_data() {
        // Each row ends the worker a different way; both must reach the same cancel token.
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("STOP clicked") << false;
        QTest::newRow("window closed") << true;
    }
    void eventsWhileAWorkerRunsFollowTheRule() {
        QFETCH(bool, byClosing);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        const QPoint third = w.list->visualRect(w.model.index(2, 0)).center();
        LongOperation op(context(), &w.widget, w.stop);
        int stopCalls = 0;
        op.onStop([&] { ++stopCalls; });
        // Fires while run() keeps the window's event loop going; the list click comes first, so it
        // is tested while the worker is busy.
        QTimer::singleShot(20, &w.widget, [&] {
            QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, third);
            if (byClosing)
                w.widget.close();
            else
                QTest::mouseClick(w.stop, Qt::LeftButton);
        });
        const QDeadlineTimer guard(10'000); // only against a hang; nothing here is timed
        const bool stoppedByToken = op.run([&] {
            // The worker polls the token every millisecond; the guard only keeps a broken build
            // from looping forever.
            while (!op.cancelToken().isCancelled() && !guard.hasExpired())
                QThread::msleep(1);
            // False here would mean the guard ran out, not that the token was set.
            return op.cancelToken().isCancelled();
        });
        QVERIFY(stoppedByToken);
        // Exactly one onStop call, whether the stop came from STOP or from closing the window.
        QCOMPARE(stopCalls, 1);
        QCOMPARE(w.list->currentIndex().row(), 0);
        QVERIFY(w.widget.isVisible());
    }

    // A worker's question is shown on the window's thread while the worker waits; after STOP no question
    // is shown at all.
    void workerQuestionsAreAskedOnTheWindowThread() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        TMediaInfo media;
        LongOperation op(context(), &w.widget, w.stop);
        MediaHost& host = op.mediaHost(media);
        QThread* shownOn = nullptr;
        // Records the thread the dialog lives on; the worker's call must have been sent to the
        // window's thread to show it.
        WhenDialogShows<TdlgTableName3D>([&](TdlgTableName3D* dialog) {
            shownOn = dialog->thread();
            dialog->list()->setCurrentIndex(1);
            PressButton(dialog, QStringLiteral("cmdOk"));
        });
        QCOMPARE(op.run([&] {
            return host.pickTitle(QStringLiteral("DVD"), QString(), {"VTS_01", "VTS_02"});
        }),
                 1);
        QCOMPARE(shownOn, QThread::currentThread());
        QVERIFY(AllDialogsHandled());

        op.requestStop();
        // After requestStop, a pickTitle made from the worker returns -1 and shows nothing.
        QCOMPARE(op.run([&] { return host.pickTitle(QStringLiteral("DVD"), QString(), {"VTS_01"}); }), -1);
    }

    void renameProgressAnswersFalseAfterStop() {
        Window w;
        LongOperation op(context(), &w.widget, w.stop);
        QStringList shown;
        const auto progress = op.renameProgress([&](int done, int total, const QString& name) {
            shown << QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(name);
        });
        // Returns true while no stop is requested.
        QVERIFY(progress(0, 2, QStringLiteral("a.avi")));
        QTest::mouseClick(w.stop, Qt::LeftButton);
        // After STOP the callback is still called for this step, as `shown` proves, but progress
        // returns false so the caller can end the loop.
        QVERIFY(!progress(1, 2, QStringLiteral("b.avi")));
        QCOMPARE(shown, (QStringList{"0/2 a.avi", "1/2 b.avi"}));
    }
};

// Registers the class with the test runner; the moc include below is needed because the Q_OBJECT
// class is declared in this .cpp.
VANTREL_TEST_CLASS(TestLongOperation)
#include "test_long_operation.moc"
