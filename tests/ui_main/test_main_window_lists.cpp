// The two lists of the main window: adding by dialog and by drop, dragging entries, removing, clearing,
// the title fields, the pop-up menus, selection in step, keys and resizing.
#include "main_window_fixture.h"
#include "support/dialog_driver.h"
#include "support/pending_events.h"
#include "support/test_main.h"

#include "ui/main/file_list_view.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>

using vantrel::FileListView;
using vantrel::MoveMode;
using vantrel::PairingListKind;
using vantrel::TfmGlownyST;
using vantrel::test::HandlePendingEvents;
using vantrel::test::WhenDialogShows;

namespace {

// Keeps the text after the first ": ", so "CD 01: a.avi" gives "a.avi". Text without that
// separator gives an empty string.
QStringList FileNames(const QStringList& texts) {
    QStringList names;
    for (const QString& text : texts)
        names << text.section(QStringLiteral(": "), 1);
    return names;
}

} // namespace

class TestMainWindowLists : public QObject {
    Q_OBJECT

private slots:
    // Each view shows its list's model, and the model tester checks every change made below.
    void viewsAreBoundToTheListsModels() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QCOMPARE(w.lbAVI->model(), w.lists().filmModel());
        QCOMPARE(w.lbTXT->model(), w.lists().subtitleModel());
        // The tester watches the model's signals and fails the test through QtTest on any
        // inconsistency, for as long as it exists.
        QAbstractItemModelTester films(w.lists().filmModel(),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester subs(w.lists().subtitleModel(),
                                      QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Dropping, dragging and clearing make the models insert, move and remove rows under the
        // testers.
        DropFiles(w.lbAVI, {f.makeFile("a.avi"), f.makeFile("b.avi"), f.makeFile("a.txt")});
        DragEntry(w.lbAVI, 0, w.lbAVI, 1);
        w.cmdClearClick();
    }

    void droppedFilesGoToTheListOfTheirExtension_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("films");
        QTest::addColumn<QStringList>("subtitles");
        // A file goes to a list only by its extension. notes.doc matches neither list and is left
        // out.
        QTest::newRow("film, subtitle and a stranger")
            << QStringList{"movie.avi", "movie.txt", "notes.doc"} << QStringList{"CD 01: movie.avi"}
            << QStringList{"CD 01: movie.txt"};
        QTest::newRow("x.t qualifies for both")
            << QStringList{"x.t"} << QStringList{"CD 01: x.t"} << QStringList{"CD 01: x.t"};
        // Letter case in the extension does not matter: ".AVI" is taken as a film.
        QTest::newRow("Polish letters and spaces")
            << QStringList{"Żółta łódź CD1.avi", "Żółta łódź CD2.AVI", "napisy źródłowe.txt"}
            << QStringList{"CD 01: Żółta łódź CD1.avi", "CD 02: Żółta łódź CD2.AVI"}
            << QStringList{"CD 01: napisy źródłowe.txt"};
        QTest::newRow("no extension, no list") << QStringList{"README"} << QStringList{} << QStringList{};
    }

    void droppedFilesGoToTheListOfTheirExtension() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, films);
        QFETCH(QStringList, subtitles);
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QStringList paths;
        for (const QString& name : files)
            paths << f.makeFile(name);
        // Either list takes a drop the same way.
        DropFiles(w.lbTXT, paths);
        // Entries are numbered per list from "CD 01".
        QCOMPARE(ListTexts(w.lbAVI), films);
        QCOMPARE(ListTexts(w.lbTXT), subtitles);
        // lbCD shows the number of films.
        QCOMPARE(w.lbCD->text(), QString::number(films.size()));
        if (!films.isEmpty())
            QCOMPARE(w.lists().films().first().FullName(), paths.first());
    }

    void dropKeepsTheEntriesThereAreAndAcceptsOnlyFiles() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        DropFiles(w.lbAVI, {f.makeFile("a.avi")});
        // A second drop adds to the entries already listed, and the numbering goes on from 02.
        DropFiles(w.lbAVI, {f.makeFile("b.avi"), f.makeFile("c.avi")});
        QCOMPARE(ListTexts(w.lbAVI), (QStringList{"CD 01: a.avi", "CD 02: b.avi", "CD 03: c.avi"}));

        // Mime data holding only text, without URLs.
        QMimeData text;
        text.setText(QStringLiteral("just text"));
        // Item views take drag events on their viewport, so the event is sent there. Refusing it
        // means no drop can follow.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.lbAVI->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    void tenFilmsAndTheCount() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QStringList paths;
        // Files part1 to part10, dropped in that order.
        for (int i = 1; i <= 10; ++i)
            paths << f.makeFile(QStringLiteral("part%1.avi").arg(i));
        DropFiles(w.lbAVI, paths);
        const QStringList texts = ListTexts(w.lbAVI);
        // Numbers have two digits, and part10 follows part9: the drop order is kept, not sorted by
        // name.
        QCOMPARE(texts.first(), QStringLiteral("CD 01: part1.avi"));
        QCOMPARE(texts.at(8), QStringLiteral("CD 09: part9.avi"));
        QCOMPARE(texts.at(9), QStringLiteral("CD 10: part10.avi"));
        QCOMPARE(w.lbCD->text(), QStringLiteral("10"));
    }

    void addingByTheOpenDialog_data() {
        QTest::addColumn<bool>("films");
        QTest::newRow("film list") << true;
        QTest::newRow("subtitle list") << false;
    }

    void addingByTheOpenDialog() {
        QFETCH(bool, films);
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // Both files sit in a folder whose name has Polish letters and a space.
        const QString first = f.makeFile(QStringLiteral("nowy film/część pierwsza.avi"));
        const QString second = f.makeFile(QStringLiteral("nowy film/część druga.avi"));
        const QString folder = QFileInfo(first).absolutePath();
        // The handler checks the dialog, then picks both files by typing their names and pressing
        // Return.
        WhenDialogShows<QFileDialog>([&](QFileDialog* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("openDlg"));
            QCOMPARE(dialog->windowTitle(),
                     films ? QStringLiteral("Dodaj pliki filmowe") : QStringLiteral("Dodaj pliki tekstowe"));
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
            // Nothing added yet: the user's home, never the program's folder.
            QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir::home().canonicalPath());
            QVERIFY(dialog->nameFilters().contains(films ? QStringLiteral("AVI (*.avi)")
                                                         : QStringLiteral("All (*)")));
            dialog->setDirectory(folder);
            // The name field is found by object name in the Qt-drawn dialog. Without it the test
            // stops at QVERIFY.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            // Quoted names separated by a space select both files at once.
            name->setText(QStringLiteral("\"część pierwsza.avi\" \"część druga.avi\""));
            QTest::keyClick(name, Qt::Key_Return);
        });
        w.cmdADDClick(films ? PairingListKind::Films : PairingListKind::Subtitles);
        QVERIFY(vantrel::test::AllDialogsHandled());
        // No extension test here: the chosen list takes the files, in the dialog's order.
        const QStringList expected{QStringLiteral("CD 01: część pierwsza.avi"),
                                   QStringLiteral("CD 02: część druga.avi")};
        // Both files land in the chosen list, and the other list stays empty.
        QCOMPARE(ListTexts(films ? w.lbAVI : w.lbTXT), expected);
        QCOMPARE(ListTexts(films ? w.lbTXT : w.lbAVI), QStringList());
        // value(0) gives a default entry with an empty FullName when no film is listed.
        QCOMPARE(w.lists().films().value(0).FullName(), films ? first : QString());
        // The second file must exist for the dialog to accept it; the test uses its name only
        // through the typed text.
        Q_UNUSED(second);
    }

    void openDialogStartsBesideTheLastAddedFile_data() {
        QTest::addColumn<bool>("films");
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("startFolder");
        // The film dialog starts in the folder of the last film. The subtitle dialog starts in the
        // last subtitle's folder, or the last film's folder while there is no subtitle.
        QTest::newRow("film dialog, films from two folders")
            << true << QStringList{"stary/a.avi", "nowy film/b.avi", "napisy/b.txt"} << "nowy film";
        QTest::newRow("subtitle dialog, subtitles there")
            << false << QStringList{"filmy/a.avi", "napisy/a.txt"} << "napisy";
        QTest::newRow("subtitle dialog, only films yet") << false << QStringList{"filmy/a.avi"} << "filmy";
    }

    void openDialogStartsBesideTheLastAddedFile() {
        QFETCH(bool, films);
        QFETCH(QStringList, dropped);
        QFETCH(QString, startFolder);
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QStringList paths;
        for (const QString& name : std::as_const(dropped))
            paths << f.makeFile(name);
        // Everything is dropped on the film list, and the files are sorted into the lists by
        // extension.
        DropFiles(w.lbAVI, paths);
        QString shownFolder;
        QString selectedFilter;
        WhenDialogShows<QFileDialog>([&](QFileDialog* dialog) {
            shownFolder = QDir(dialog->directory()).canonicalPath();
            selectedFilter = dialog->selectedNameFilter();
            // Escape cancels the dialog once the folder and filter are recorded.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        w.cmdADDClick(films ? PairingListKind::Films : PairingListKind::Subtitles);
        QVERIFY(vantrel::test::AllDialogsHandled());
        // Canonical paths on both sides, so links in the temporary folder do not matter.
        QCOMPARE(shownFolder, QDir(f.userPath(startFolder)).canonicalPath());
        if (!films) {
            // The first filter shows every subtitle kind, not TMPlayer's *.txt alone.
            QCOMPARE(selectedFilter, QStringLiteral("All Subtitle Files (*.txt *.sub *.dks *.scr *.mpl *.pjs "
                                                    "*.psb *.srt *.tts *.vsf *.zeg)"));
        }
    }

    // The film filter offers the containers of today's films beside the older ones.
    void filmFilterOffersTodaysContainers() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QStringList offered;
        WhenDialogShows<QFileDialog>([&](QFileDialog* dialog) {
            offered = dialog->nameFilters();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        w.cmdADDClick(PairingListKind::Films);
        QVERIFY(vantrel::test::AllDialogsHandled());
        // On failure the whole list of filters is printed, joined by '|'.
        QVERIFY2(offered.contains(QStringLiteral("Matroska (*.mkv *.mk3d *.webm)")),
                 qPrintable(offered.join('|')));
        QVERIFY(offered.contains(QStringLiteral("MPEG-4 (*.mp4 *.m4v)")));
        QVERIFY(offered.contains(QStringLiteral("MPEG-TS (*.ts *.m2ts *.mts)")));
        QVERIFY(offered.contains(QStringLiteral("Quick Time (*.mov *.qt)")));
    }

    void cancelledOpenDialogAddsNothing() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // Escape cancels, and the film list must stay empty.
        WhenDialogShows<QFileDialog>([](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        w.cmdADDClick(PairingListKind::Films);
        QVERIFY(vantrel::test::AllDialogsHandled());
        QCOMPARE(w.lists().filmCount(), 0);
    }

    void firstFilmProposesTheChosenTitle_data() {
        QTest::addColumn<bool>("local");
        QTest::newRow("original title chosen") << false;
        QTest::newRow("local title chosen") << true;
    }

    void firstFilmProposesTheChosenTitle() {
        QFETCH(bool, local);
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // Selecting rbT_PL makes the proposed title go to the local title field.
        if (local)
            ClickIndicator(w.rbT_PL);
        DropFiles(w.lbAVI, {f.makeFile("Some.Film.avi"), f.makeFile("Other.avi")});
        // The title is the first film's file name without its extension. The second film proposes
        // nothing.
        QCOMPARE(w.EditT_ORG->text(), local ? QString() : QStringLiteral("Some.Film"));
        QCOMPARE(w.EditT_PL->text(), local ? QStringLiteral("Some.Film") : QString());
    }

    void typedTitleReachesTheLists() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // Typed text reaches the lists' titles without pressing Return.
        QTest::keyClicks(w.EditT_ORG, QStringLiteral("Matrix"));
        ClickIndicator(w.rbT_PL);
        QTest::keyClicks(w.EditT_PL, QStringLiteral("Matriks"));
        QCOMPARE(w.lists().originalTitle(), QStringLiteral("Matrix"));
        QCOMPARE(w.lists().localTitle(), QStringLiteral("Matriks"));
        // With rbT_PL selected, the chosen title is the local one.
        QCOMPARE(w.lists().chosenTitle(), QStringLiteral("Matriks"));
    }

    // Swap exchanges the two entries. Shift takes the dragged entry out and puts it in at the
    // target. For example, A B C D shifted from 0 to 2 becomes B C A D.
    void draggingWithinAList_data() {
        QTest::addColumn<bool>("swap");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("swap A onto C") << true << 0 << 2 << QStringList{"C", "B", "A", "D"};
        QTest::newRow("shift A onto C") << false << 0 << 2 << QStringList{"B", "C", "A", "D"};
        QTest::newRow("shift D onto B") << false << 3 << 1 << QStringList{"A", "D", "B", "C"};
        QTest::newRow("swap D onto A") << true << 3 << 0 << QStringList{"D", "B", "C", "A"};
        QTest::newRow("onto itself") << false << 1 << 1 << QStringList{"A", "B", "C", "D"};
    }

    void draggingWithinAList() {
        QFETCH(bool, swap);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QStringList subs;
        for (const char* name : {"A", "B", "C", "D"})
            subs << f.makeFile(name + QStringLiteral(".txt"));
        // Four subtitles and one film, so most subtitle rows have no film beside them.
        DropFiles(w.lbTXT, subs);
        DropFiles(w.lbAVI, {f.makeFile("film.avi")});
        // The radio button chooses between swapping and shifting for the drag.
        ClickIndicator(swap ? w.rbZamien : w.rbPrzesun);

        DragEntry(w.lbTXT, from, w.lbTXT, to);
        QStringList expected;
        for (int i = 0; i < order.size(); ++i)
            expected << QStringLiteral("CD 0%1: %2.txt").arg(i + 1).arg(order.at(i));
        QCOMPARE(ListTexts(w.lbTXT), expected);
        QCOMPARE(ListTexts(w.lbAVI), QStringList{QStringLiteral("CD 01: film.avi")});
        // The target is selected here and the same index in the other list (which has no such entry).
        QCOMPARE(w.lbTXT->selectedRow(), to);
        // The film list has one entry, so only a target of 0 exists there.
        QCOMPARE(w.lbAVI->selectedRow(), to < 1 ? to : -1);
    }

    void twelveEntriesKeepTheirNumbersAfterADrag() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QStringList paths;
        for (int i = 1; i <= 12; ++i)
            paths << f.makeFile(QStringLiteral("f%1.avi").arg(i));
        DropFiles(w.lbAVI, paths);
        ClickIndicator(w.rbPrzesun);
        // Shifting the last entry to the top moves every other entry down one place.
        DragEntry(w.lbAVI, 11, w.lbAVI, 0);
        const QStringList texts = ListTexts(w.lbAVI);
        // Every entry gets its number again, with two digits, from its new place.
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY2(texts.at(i).startsWith(QStringLiteral("CD %1: ").arg(i + 1, 2, 10, QLatin1Char('0'))),
                     qPrintable(texts.at(i)));
        QCOMPARE(texts.first(), QStringLiteral("CD 01: f12.avi"));
        // f11 is pushed down to the last place, so CD 12.
        QCOMPARE(texts.last(), QStringLiteral("CD 12: f11.avi"));
    }

    void dropBelowTheLastItemMovesNothing() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        DropFiles(w.lbAVI,
                  {f.makeFile("a.avi"), f.makeFile("b.avi"), f.makeFile("a.txt"), f.makeFile("b.txt")});
        // Target -1 stands for a drop below the last entry. Nothing moves, and both lists lose
        // their selection.
        DragEntry(w.lbAVI, 0, w.lbAVI, -1);
        QCOMPARE(FileNames(ListTexts(w.lbAVI)), (QStringList{"a.avi", "b.avi"}));
        QCOMPARE(w.lbAVI->selectedRow(), -1);
        QCOMPARE(w.lbTXT->selectedRow(), -1);
    }

    void dragOntoTheOtherListChangesNothing() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        DropFiles(w.lbAVI,
                  {f.makeFile("a.avi"), f.makeFile("b.avi"), f.makeFile("a.txt"), f.makeFile("b.txt")});
        // An entry dragged onto the other list is neither moved nor copied.
        DragEntry(w.lbAVI, 0, w.lbTXT, 1);
        QCOMPARE(FileNames(ListTexts(w.lbAVI)), (QStringList{"a.avi", "b.avi"}));
        QCOMPARE(FileNames(ListTexts(w.lbTXT)), (QStringList{"a.txt", "b.txt"}));
    }

    void removingAnEntryRenumbersOnlyItsList() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        DropFiles(w.lbAVI, {f.makeFile("a.avi"), f.makeFile("b.avi"), f.makeFile("c.avi"),
                            f.makeFile("a.txt"), f.makeFile("b.txt"), f.makeFile("c.txt")});
        // Technical values are set on c.avi so the test can see what removing b.avi does to them.
        vantrel::MediaValues values;
        values.Fps = QStringLiteral("25.000");
        w.lists().setFilmTechnical(2, values);
        // Selecting b.avi in the film list names the entry to remove.
        w.lbAVI->selectRow(1);
        w.cmdDel->trigger();
        QCOMPARE(ListTexts(w.lbAVI), (QStringList{"CD 01: a.avi", "CD 02: c.avi"}));
        // Removing a film leaves the subtitle list with all three entries.
        QCOMPARE(ListTexts(w.lbTXT).size(), 3);
        QCOMPARE(w.lbCD->text(), QStringLiteral("2"));
        QCOMPARE(w.lists().films().at(1).Media.Fps, QString()); // rebuilt entries lose their technical texts

        // Delete in the list removes the selected entry as well.
        w.lbTXT->setFocus();
        w.lbTXT->selectRow(0);
        // The Delete key removes the selected entry in whichever list has focus.
        QTest::keyClick(w.lbTXT, Qt::Key_Delete);
        QCOMPARE(FileNames(ListTexts(w.lbTXT)), (QStringList{"b.txt", "c.txt"}));
    }

    void removingWithNothingSelectedKeepsTheEntries() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        DropFiles(w.lbAVI, {f.makeFile("a.avi"), f.makeFile("b.avi")});
        vantrel::MediaValues values;
        values.Duration = QStringLiteral("01:00:00");
        w.lists().setFilmTechnical(0, values);
        // Selecting row -1 clears the selection, so nothing is marked for removal.
        w.lbAVI->selectRow(-1);
        w.cmdDel->trigger();
        QCOMPARE(w.lists().filmCount(), 2);
        // Even with nothing removed, the entries are rebuilt and the duration set above is gone.
        QCOMPARE(w.lists().films().at(0).Media.Duration, QString());
    }

    void removingTheOnlyFilmAndClearing() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        DropFiles(w.lbAVI, {f.makeFile("a.avi")});
        w.lbAVI->selectRow(0);
        w.cmdDel->trigger();
        // The count falls to 0 with the last film.
        QCOMPARE(w.lbCD->text(), QStringLiteral("0"));

        DropFiles(w.lbAVI, {f.makeFile("Matrix.avi"), f.makeFile("Matrix.txt")});
        // The drop filled EditT_ORG with "Matrix". EditT_PL is filled by hand.
        w.EditT_PL->setText(QStringLiteral("x"));
        // Clearing empties both lists, the title fields and the count.
        w.cmdClear->trigger();
        QCOMPARE(w.lists().filmCount(), 0);
        QCOMPARE(w.lists().subtitleCount(), 0);
        QCOMPARE(w.EditT_ORG->text(), QString());
        QCOMPARE(w.lbCD->text(), QStringLiteral("0"));
    }

    void popupMenusEnableRemovalOnlyWithEntries() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // Pops the menu up and waits for it. It returns "-" for a separator, adds " (off)" to a
        // disabled item, and hides the menu again. A menu that never shows gives a single marker
        // entry, so the comparison fails.
        const auto shownItems = [&](QMenu* menu) {
            menu->popup(w.mapToGlobal(QPoint(20, 80)));
            QStringList items;
            if (!QTest::qWaitFor([&] { return menu->isVisible(); }))
                return QStringList{QStringLiteral("menu not shown")};
            for (QAction* action : menu->actions())
                items << (action->isSeparator() ? QStringLiteral("-")
                                                : action->text() + (action->isEnabled() ? "" : " (off)"));
            menu->hide();
            return items;
        };
        // Both removal items are off while the lists are empty.
        QCOMPARE(shownItems(w.pmAVI), (QStringList{"Dodaj pliki filmowe", "-", "Usuń pozycję (off)"}));
        QCOMPARE(shownItems(w.pmTXT), (QStringList{"Dodaj pliki tekstowe", "-", "Usuń pozycję (off)"}));
        DropFiles(w.lbAVI, {f.makeFile("a.avi")});
        // After one film, removal is on only in the film menu. The subtitle list is still empty.
        QCOMPARE(shownItems(w.pmAVI), (QStringList{"Dodaj pliki filmowe", "-", "Usuń pozycję"}));
        QCOMPARE(shownItems(w.pmTXT), (QStringList{"Dodaj pliki tekstowe", "-", "Usuń pozycję (off)"}));
    }

    void selectionsStayInStep() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        DropFiles(w.lbAVI, {f.makeFile("a.avi"), f.makeFile("b.avi"), f.makeFile("c.avi"),
                            f.makeFile("a.txt"), f.makeFile("b.txt")});
        // The centre of the second film row, in viewport coordinates.
        const QPoint second = w.lbAVI->visualRect(w.lbAVI->model()->index(1, 0)).center();
        QTest::mouseClick(w.lbAVI->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(w.lbAVI->selectedRow(), 1);
        // A click in the film list selects the same index in the subtitle list.
        QCOMPARE(w.lbTXT->selectedRow(), 1);
        // Keys move both as well; an index the other list lacks leaves it without selection.
        QTest::keyClick(w.lbAVI, Qt::Key_Down);
        QCOMPARE(w.lbAVI->selectedRow(), 2);
        QCOMPARE(w.lbTXT->selectedRow(), -1);
        // A press below the last item selects nothing in either list.
        QTest::mouseClick(w.lbTXT->viewport(), Qt::LeftButton, {},
                          QPoint(5, w.lbTXT->viewport()->height() - 2));
        QCOMPARE(w.lbTXT->selectedRow(), -1);
        QCOMPARE(w.lbAVI->selectedRow(), -1);
    }

    void rightClickKeepsTheSelectionsInStep_data() {
        QTest::addColumn<bool>("onFilms"); // the list right-clicked
        QTest::addColumn<int>("row");      // the entry under the pointer, -1 below the last one
        QTest::newRow("film list, below the last entry") << true << -1;
        QTest::newRow("subtitle list, below the last entry") << false << -1;
        QTest::newRow("film list, on an entry") << true << 2;
        QTest::newRow("subtitle list, on an entry") << false << 0;
    }

    // Through the window system, as a user's click comes: the press, the pop-up menu it opens, the release.
    void rightClickKeepsTheSelectionsInStep() {
        QFETCH(bool, onFilms);
        QFETCH(int, row);
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        DropFiles(w.lbAVI, {f.makeFile("a.avi"), f.makeFile("b.avi"), f.makeFile("c.avi"),
                            f.makeFile("a.txt"), f.makeFile("b.txt")});
        // Both lists start with index 1 selected, so a change is visible afterwards.
        const QPoint second = w.lbAVI->visualRect(w.lbAVI->model()->index(1, 0)).center();
        QTest::mouseClick(w.lbAVI->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(w.lbTXT->selectedRow(), 1);

        FileListView* view = onFilms ? w.lbAVI : w.lbTXT;
        const QPoint at = row >= 0 ? view->visualRect(view->model()->index(row, 0)).center()
                                   : QPoint(5, view->viewport()->height() - 4);
        // The click goes to the window, so the point is mapped from the viewport into window
        // coordinates.
        const QPoint inWindow = view->viewport()->mapTo(&w, at);
        QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, inWindow);
        QMenu* menu = onFilms ? w.pmAVI : w.pmTXT;
        QTRY_VERIFY(menu->isVisible());
        menu->close();
        // The release and the selection updates that follow the menu are handled before checking.
        QVERIFY(HandlePendingEvents());
        // The clicked entry is expected to be selected, and -1 below the last entry.
        const int expected = row < view->model()->rowCount() ? row : -1;
        QCOMPARE(view->selectedRow(), expected);
        // The peer list takes the same index when it has such a row, otherwise none. For example,
        // film row 2 leaves the two-entry subtitle list with no selection.
        QCOMPARE(view->peer()->selectedRow(), expected < view->peer()->model()->rowCount() ? expected : -1);
        // The current index must match the selection, not stay on the old row.
        QCOMPARE(view->currentIndex().isValid() ? view->currentIndex().row() : -1, expected);
    }

    void altKeysReachTheTitleFields() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        w.lbAVI->setFocus();
        // Alt+O and Alt+L move focus to the original and the local title fields, starting from a
        // list.
        QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.EditT_ORG));
        QTest::keyClick(&w, Qt::Key_L, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.EditT_PL));
    }

    void resizingKeepsTheListsHalfAndHalf() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        w.resize(700, 560);
        QTRY_COMPARE(w.width(), 700);
        // The lists share the splitter's width.
        const int width = w.Splitter1->width();
        // The film list gets half the width, rounded down by integer division.
        QCOMPARE(w.lbAVI->width(), width / 2);
        // The local title field starts at the middle, within 2 pixels.
        QVERIFY(qAbs(w.EditT_PL->x() - width / 2) <= 2);
        // Smaller than 480 x 500 is refused.
        w.resize(300, 300);
        QTRY_VERIFY(w.width() >= 480 && w.height() >= 500);
    }
};

VANTREL_TEST_CLASS(TestMainWindowLists)

#include "test_main_window_lists.moc"
