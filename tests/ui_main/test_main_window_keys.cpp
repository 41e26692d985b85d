// The main window at the keyboard and in its frame: Tab reaches the tool bar, hints and menus name the keys
// of their commands, the caption bar's buttons, how soon hints appear, the switch drop-down.
#include "main_window_fixture.h"
#include "support/dialog_driver.h"
#include "support/test_main.h"

#include "ui/main/file_list_view.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using vantrel::FileListView;
using vantrel::PairingListKind;
using vantrel::TfmGlownyST;
using vantrel::test::AllDialogsHandled;
using vantrel::test::WhenDialogShows;

namespace {

// The widgets Tab visits, from the focused one round to where it started (at most limit steps).
QList<QWidget*> TabChain(int limit = 60) {
    QList<QWidget*> chain;
    for (int i = 0; i < limit; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        if (chain.contains(focus))
            break;
        chain << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return chain;
}

void SwitchLanguage(vantrel::ProgramContext& context, const QString& name) {
    context.options.Lang = name;
    context.setLanguage(name);
    context.translateWindows();
}

} // namespace

class TestMainWindowKeys : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { RemoveCatalogueKey(); }

    // Enabled tool buttons take Tab focus, so this checks that Tab reaches the window's three main
    // buttons and that a reached button works from the keyboard.
    void tabReachesTheToolBar() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // One film and one subtitle make cmdSave enabled. Qt gives no focus to a disabled widget,
        // so a disabled save button could never appear in the chain.
        DropFiles(w.lbAVI, {f.makeFile("a.avi"), f.makeFile("a.txt")});
        QTRY_VERIFY(w.cmdSave->isEnabled());
        w.lbAVI->setFocus();
        // The walk starts from lbAVI and follows Tab until focus comes back to a widget already
        // visited.
        const QList<QWidget*> chain = TabChain();
        for (QAction* action : {w.cmdExit, w.cmdClear, w.cmdSave}) {
            QWidget* button = w.tbGlowny->widgetForAction(action);
            QVERIFY2(chain.contains(button), qPrintable(action->objectName()));
        }
        // A button reached so is pressed with the space bar.
        QWidget* clear = w.tbGlowny->widgetForAction(w.cmdClear);
        // The clear button is in the chain, as checked above, so this loop ends on it.
        while (QApplication::focusWidget() != clear)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(clear, Qt::Key_Space);
        // QTRY_COMPARE polls, so a clear that lands on a later event turn still passes.
        QTRY_COMPARE(w.lists().filmCount(), 0);
    }

    // Each row gives the action's object name, its key, and the hint expected with the Polish and
    // with the English language loaded.
    void hintsNameTheKeys_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("polish");
        QTest::addColumn<QString>("english");
        QTest::newRow("close") << "cmdExit"
                               << "Ctrl+Q"
                               << "Zamknij program"
                               << "Close the program";
        QTest::newRow("rename") << "cmdSave"
                                << "Ctrl+R"
                                << "Zmień nazwy plików wg opcji"
                                << "Rename the files as set in the options";
        QTest::newRow("editor") << "cmdAnaliza"
                                << "Ctrl+E"
                                << "Rozpocznij analizę plików tekstowych"
                                << "Start the analysis of the text files";
    }

    void hintsNameTheKeys() {
        QFETCH(QString, action);
        QFETCH(QString, keys);
        QFETCH(QString, polish);
        QFETCH(QString, english);
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // The action is looked up by object name, so a renamed action fails here and not with a
        // null dereference later.
        auto* command = w.findChild<QAction*>(action);
        QVERIFY(command);
        QCOMPARE(command->shortcut(), QKeySequence(keys));
        QWidget* button = w.tbGlowny->widgetForAction(command);
        // The button's hint is the command's text with the key in parentheses, for example
        // "Zamknij program (Ctrl+Q)".
        QCOMPARE(button->toolTip(), polish + QStringLiteral(" (%1)").arg(keys));
        // A new language keeps the key in the hint, once.
        SwitchLanguage(*f.context, QStringLiteral("English"));
        QCOMPARE(button->toolTip(), english + QStringLiteral(" (%1)").arg(keys));
        // Loading the language that is already active must not append a second " (Ctrl+Q)".
        SwitchLanguage(*f.context, QStringLiteral("English"));
        QCOMPARE(button->toolTip(), english + QStringLiteral(" (%1)").arg(keys));
        SwitchLanguage(*f.context, QStringLiteral("Polish"));
        QCOMPARE(button->toolTip(), polish + QStringLiteral(" (%1)").arg(keys));
    }

    // The four rows cover both lists, each with the add and the remove command.
    void menusShowTheKeysOfTheLists_data() {
        QTest::addColumn<bool>("films");
        QTest::addColumn<bool>("remove");
        QTest::newRow("film list, add") << true << false;
        QTest::newRow("film list, remove") << true << true;
        QTest::newRow("subtitle list, add") << false << false;
        QTest::newRow("subtitle list, remove") << false << true;
    }

    // The key a menu item shows is the one that does its command in its list.
    void menusShowTheKeysOfTheLists() {
        QFETCH(bool, films);
        QFETCH(bool, remove);
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // Two films and two subtitles give the remove case an entry to take away and the add case
        // a count that must stay at 2.
        DropFiles(w.lbAVI,
                  {f.makeFile("a.avi"), f.makeFile("b.avi"), f.makeFile("a.txt"), f.makeFile("b.txt")});
        FileListView* view = films ? w.lbAVI : w.lbTXT;
        QAction* item = films ? (remove ? w.cmdDel : w.cmdADD) : (remove ? w.cmdDelT : w.cmdADDT);
        QVERIFY(!item->shortcut().isEmpty());
        QCOMPARE(item->shortcut(),
                 remove ? QKeySequence(QKeySequence::Delete) : QKeySequence(Qt::Key_Insert));
        view->setFocus();
        view->selectRow(0);
        const PairingListKind kind = view->kind();
        // The count follows the kind of the view that gets the key, so the check counts the list
        // the key was pressed in.
        const auto count = [&] {
            return kind == PairingListKind::Films ? w.lists().filmCount() : w.lists().subtitleCount();
        };
        if (remove) {
            // With row 0 selected, the remove key leaves one of the two entries.
            QTest::keySequence(view, item->shortcut());
            QCOMPARE(count(), 1);
        } else {
            const QString title = item->text();
            // The add key opens a file dialog titled with the menu item's text. Rejecting the
            // dialog must leave both entries in place.
            WhenDialogShows<QFileDialog>([&](QFileDialog* dialog) {
                QCOMPARE(dialog->windowTitle(), title);
                dialog->reject();
            });
            QTest::keySequence(view, item->shortcut());
            QVERIFY(AllDialogsHandled());
            QCOMPARE(count(), 2);
        }
    }

    // The window keeps its minimise and close buttons and loses only the maximise button.
    void mainWindowHasNoMaximiseButton() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        const Qt::WindowFlags flags = w.windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        // Without it the platform adds its default buttons, the maximise button among them.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    }

    // The pop-up hint delay must be 100 ms for the film list, a tool button and a radio button
    // alike.
    void hintsWakeUpAfterATenthOfASecond() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // Asked of the widgets the pointer rests on, with the layout's style sheets in place.
        for (QWidget* widget : {static_cast<QWidget*>(w.lbAVI), w.tbGlowny->widgetForAction(w.cmdSave),
                                static_cast<QWidget*>(w.rbT_PL)})
            QCOMPARE(widget->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, widget), 100);
        // Once shown, a hint stays up for 25000 ms.
        QCOMPARE(w.rbT_PL->toolTipDuration(), 25000);
    }

    void switchDropDownOnlyWithTheCatalogue_data() {
        QTest::addColumn<bool>("installed");
        QTest::newRow("no catalogue program") << false;
        QTest::newRow("catalogue program installed") << true;
    }

    void switchDropDownOnlyWithTheCatalogue() {
        QFETCH(bool, installed);
        // The temporary folder stands as the catalogue program's folder. Its path is registered
        // with a trailing slash only in the installed row.
        QTemporaryDir catalogue;
        if (installed)
            RegisterCatalogue(catalogue.path() + QLatin1Char('/'));
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // isVisibleTo(&w) asks whether the drop-down button would be shown as part of the window.
        QCOMPARE(w.TBSubmenuItem1->isVisibleTo(&w), installed);
        // The two switch targets in the drop-down are shown or hidden along with it.
        QCOMPARE(w.cmdVelmaro->isVisible(), installed);
        QCOMPARE(w.cmdWWWExplorer->isVisible(), installed);
        // The rest of the tool bar stays where it is.
        QVERIFY(w.tbGlowny->widgetForAction(w.cmdOptions)->isVisibleTo(&w));
    }
};

VANTREL_TEST_CLASS(TestMainWindowKeys)

#include "test_main_window_keys.moc"
