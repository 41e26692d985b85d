/*
 * Drives the subtitle editor window through Qt's event loop. Each slot builds an EditorFixture,
 * opens a subtitle file written into the fixture's folder, then clicks buttons and types keys, and
 * finally reads back widgets, the document model and the file on disk. Modal message boxes and
 * file dialogs are answered ahead of time: WhenDialogShows registers a handler before the action
 * that shows the dialog, and AllDialogsHandled is checked after that action. The helpers in the
 * anonymous namespace turn short strings naming an edit or a way out into the matching clicks, so
 * the data-driven slots can cross any edit with any exit.
 */
#include "editor_fixture.h"

#include "core/config/language.h"
#include "core/subtitle/subtitle_model.h"
#include "support/dialog_driver.h"
#include "support/test_main.h"
#include "ui/common/dravik_db_grid.h"
#include "ui/common/message_box.h"
#include "ui/common/translation.h"
#include "ui/editor/dlg_slownik_txt.h"
#include "ui/editor/dlg_work.h"
#include "ui/editor/editor_widgets.h"
#include "ui/editor/line_field.h"
#include "ui/editor/speller_dialog.h"
#include "ui/editor/subtitle_editor.h"
#include "ui/editor/tfm_analiza.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Clicks the middle of a header section. The x position is the section's viewport position plus
// half its width, so the click still lands on that column's title when the grid is scrolled. For
// example, a section at x 120 that is 80 wide is clicked at x 160, at half the header's height.
void ClickTitle(TDravikDBGrid* grid, int column) {
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Expects the program's message box with text, and presses the button captioned press.
void ExpectBox(const QString& text, const QString& press) {
    // The handler has to be registered before the click that shows the box, because the box is
    // modal. If the text differs, QCOMPARE returns from the handler early, so the button is then
    // never pressed.
    WhenDialogShows<TOknoKomunikatu>([text, press](TOknoKomunikatu* box) {
        QCOMPARE(MessageText(box), text);
        PressButton(box, press);
    });
}

// Builds count lines in the hour:minute:second:text form. Hours are always 00, minutes are i / 60
// and seconds are i % 60, each zero-padded to two digits, and the text is "Napis" plus the 1-based
// row number. For example, i = 75 gives "00:01:15:Napis 76".
QStringList TmplayerLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("00:%1:%2:Napis %3")
                     .arg(i / 60, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .arg(i + 1);
    return lines;
}

// One edit of the kind named, on the current row where it needs one.
void makeEdit(EditorFixture& f, const QString& edit) {
    // Each branch makes exactly one change that the caller then expects to be unsaved. QFAIL
    // returns only from this helper, so the calling slot carries on but is already marked as
    // failed.
    TfmAnaliza* e = f.editor;
    if (edit == QLatin1String("join")) {
        QTest::mouseClick(e->cmdJoinPrev, Qt::LeftButton);
    } else if (edit == QLatin1String("shift")) {
        QTest::mouseClick(e->cmdSetTime, Qt::LeftButton);
    } else if (edit == QLatin1String("insert")) {
        QTest::mouseClick(e->cmdPasteEmpty, Qt::LeftButton);
    } else if (edit == QLatin1String("delete")) {
        // The confirmation is modal, so its answer is registered before cmdDel is clicked;
        // otherwise the click would wait on an unanswered box.
        ExpectBox(QStringLiteral("Jesteś pewien, że chcesz usunąć linię?"), QStringLiteral("&Tak"));
        QTest::mouseClick(e->cmdDel, Qt::LeftButton);
    } else if (edit == QLatin1String("divide")) {
        e->ILZ->setValue(10);
        QTest::mouseClick(e->cmdDivide, Qt::LeftButton);
    } else if (edit == QLatin1String("field")) {
        // The focus must be in EditText, or the typed "!" would go to whatever widget had the
        // focus.
        e->EditText->setFocus();
        QTest::keyClicks(e->EditText, QStringLiteral("!"));
    } else if (edit == QLatin1String("analysis")) {
        QTest::mouseClick(e->cmdAnalizaSl, Qt::LeftButton);
    } else {
        QFAIL("unknown edit");
    }
}

// Leaves the editor the way named: Ok, Escape in the grid or in the text field, the close box.
void leave(EditorFixture& f, const QString& way) {
    // Escape is sent to a focused widget, so it passes through that widget's own key handling
    // before it reaches the window.
    TfmAnaliza* e = f.editor;
    if (way == QLatin1String("ok")) {
        QTest::mouseClick(e->cmdOk, Qt::LeftButton);
    } else if (way == QLatin1String("escape in grid")) {
        e->gridTXT->setFocus();
        QTest::keyClick(e->gridTXT, Qt::Key_Escape);
    } else if (way == QLatin1String("escape in text")) {
        e->EditText->setFocus();
        QTest::keyClick(e->EditText, Qt::Key_Escape);
    } else if (way == QLatin1String("close box")) {
        e->close(); // what the window manager's close box sends
    } else {
        QFAIL("unknown way out");
    }
}

// Shared by the tests that open a plain-text file. It must match the warning character for
// character, because ExpectBox compares the text with QCOMPARE.
const QString kUnknownFormat =
    QStringLiteral("Nieznany format lub 7 z pierwszych 10 lini nie spełnia wymogów znanych formatów.");

} // namespace

// Each private slot is a QTest function. A slot ending in _data supplies the rows for the slot of
// the same name without the suffix, and that slot runs once per row, each time with a fresh
// EditorFixture.
class TestEditorWindow : public QObject {
    Q_OBJECT

private slots:
    void everyTranslationPathReachesAnObject() {
        EditorFixture f;
        const QList<QObject*> roots{f.editor, f.editor->dictionaryEditor(), f.editor->previewDialog()};
        // The count is pinned, so adding or removing a translation path means changing this number
        // as well.
        QCOMPARE(TfmAnaliza::translationPaths().size(), 60); // 58 paths and two blank separators
        // Every path must resolve to an object under one of the three roots; any path that does
        // not resolve is returned and fails the comparison.
        QCOMPARE(UnresolvedTranslationPaths(roots, TfmAnaliza::translationPaths()), QStringList());

        // English reaches the editor, its dialogs and the speller component by name.
        f.context->setLanguage(QStringLiteral("English"));
        // Any entry returned by translateWindows fails the test; only an empty list passes.
        QCOMPARE(f.context->translateWindows(), QStringList());
        QCOMPARE(f.editor->cmdOk->text(), QStringLiteral("&OK"));
        // The %s placeholder stays in the caption, so the translated text is checked before
        // anything is substituted into it.
        QCOMPARE(f.editor->Dict->caption(), QStringLiteral("Dictionary: %s"));
        QCOMPARE(f.editor->previewDialog()->cmdStop->toolTip(),
                 QStringLiteral("Stops the current operation"));
        QCOMPARE(f.editor->cbFormat->itemText(1), QStringLiteral("TMPlayer")); // never translated
    }

    void framesPerSecondField_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        // A blank frame rate falls back to 25.000, both in the field and in the document.
        QTest::newRow("blank") << QString() << "25.000";
        QTest::newRow("from the film") << "23.976"
                                       << "23.976";
    }
    void framesPerSecondField() {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        EditorFixture f;
        // The second argument of openLines is the frame-rate text handed to the editor.
        f.openLines(TmplayerLines(10), given);
        QCOMPARE(f.editor->EditFPS->text(), shown);
        QCOMPARE(f.document().fpsText(), shown);
    }

    void counterShowsRowOfRows() {
        EditorFixture f;
        // The warning appears while the file loads, so its answer must be registered before open.
        ExpectBox(kUnknownFormat, QStringLiteral("&Ok"));
        f.open(f.writeSubtitle(QStringLiteral("notes.txt"), {QStringLiteral("zwykły tekst")},
                               TextEncoding::Windows1250, false));
        QVERIFY(AllDialogsHandled());
        // An unrecognised file has no rows, so the counter shows 0 for both the current row and
        // the total.
        QCOMPARE(f.editor->lbIlosc->text(), QStringLiteral("0 / 0"));
        // Closes this showing so the same editor can be opened again below.
        f.editor->reject();

        f.openLines(TmplayerLines(250));
        // The counter is "current / total", with a 1-based current row.
        QCOMPARE(f.editor->lbIlosc->text(), QStringLiteral("1 / 250"));
        QTest::mouseClick(f.editor->cmdLast, Qt::LeftButton);
        QCOMPARE(f.editor->lbIlosc->text(), QStringLiteral("250 / 250"));
        QTest::mouseClick(f.editor->cmdFirst, Qt::LeftButton);
        QCOMPARE(f.editor->lbIlosc->text(), QStringLiteral("1 / 250"));
        // The caption names the file that openLines wrote, film.txt.
        QCOMPARE(f.editor->windowTitle(), QStringLiteral("Analiza pliku z napisami: film.txt"));
    }

    void unrecognisedFileWarnsOnceAndLocks() {
        EditorFixture f;
        ExpectBox(kUnknownFormat, QStringLiteral("&Ok"));
        // The dialog count is taken before opening so that exactly one warning can be proved.
        const int before = DialogsSeen();
        f.open(f.writeSubtitle(QStringLiteral("notes.txt"),
                               {QStringLiteral("zwykły tekst"), QStringLiteral("i nic")},
                               TextEncoding::Windows1250, false));
        QVERIFY(AllDialogsHandled());
        QCOMPARE(DialogsSeen(), before + 1);
        QVERIFY(!f.editor->cbFormat->isEnabled());
        QCOMPARE(f.editor->cbFormat->currentIndex(), 0);
        // Everything that acts on rows or formats is disabled; Ok and Stop stay enabled so that
        // the window can still be left.
        for (QWidget* locked : std::initializer_list<QWidget*>{
                 f.editor->TB, f.editor->gbAnalSlow, f.editor->gbAnalOrto, f.editor->cmdFind,
                 f.editor->cmdSave, f.editor->cmdSaveAs, f.editor->pTIME, f.editor->pFRAME})
            QVERIFY2(!locked->isEnabled(), qPrintable(locked->objectName()));
        QVERIFY(f.editor->cmdOk->isEnabled());
        QVERIFY(f.editor->cmdStop->isEnabled());
        // With no rows, moving to the last row leaves the counter at 0 / 0.
        QTest::mouseClick(f.editor->cmdLast, Qt::LeftButton); // nothing to move to
        QCOMPARE(f.editor->lbIlosc->text(), QStringLiteral("0 / 0"));

        // Another activation of the same showing warns no more.
        QWidget other;
        other.show();
        other.activateWindow();
        QCoreApplication::processEvents();
        f.editor->activateWindow();
        // The wait gives the activation events time to arrive before the count is compared again.
        QTest::qWait(50);
        QCOMPARE(DialogsSeen(), before + 1);
    }

    // "Nieznany" names a file that was not recognised; a recognised one cannot be turned into it, so
    // the window never locks itself and every step stays undoable.
    void unknownCannotBeChosenForARecognisedFile() {
        EditorFixture f;
        f.openLines(TmplayerLines(10));
        const int before = DialogsSeen();
        f.editor->cbFormat->setFocus();
        // Home followed by Up tries to move above the first item. The direct cbFormatChange(0)
        // call then covers a choice of index 0 made some other way.
        QTest::keyClick(f.editor->cbFormat, Qt::Key_Home);
        QTest::keyClick(f.editor->cbFormat, Qt::Key_Up);
        f.editor->cbFormatChange(0); // as if it had been chosen
        QCOMPARE(DialogsSeen(), before);
        QCOMPARE(f.editor->cbFormat->currentText(), QStringLiteral("TMPlayer"));
        QCOMPARE(f.document().format(), SubtitleFormat::TMPlayer);
        QVERIFY(f.editor->cbFormat->isEnabled());
        QVERIFY(f.editor->cmdSave->isEnabled());
        QVERIFY(f.editor->pTIME->isEnabled());

        // Down from TMPlayer converts the file to MicroDVD.
        QTest::keyClick(f.editor->cbFormat, Qt::Key_Down);
        QCOMPARE(f.document().format(), SubtitleFormat::MicroDVD);
        f.editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.editor));
        // Ctrl+Z reaches the editor only while its window is active. Undoing returns both the
        // document and the combo box to TMPlayer, so a conversion is an undo step.
        QTest::keyClick(f.editor->gridTXT, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.document().format(), SubtitleFormat::TMPlayer);
        QCOMPARE(f.editor->cbFormat->currentText(), QStringLiteral("TMPlayer"));
    }

    void titleClicksSort() {
        EditorFixture f;
        f.openLines(
            {QStringLiteral("00:00:05:b"), QStringLiteral("00:00:01:a"), QStringLiteral("00:00:09:c")});
        // The rows were given unsorted, but they load in ascending order of start.
        QCOMPARE(f.texts(), (QStringList{"a", "b", "c"}));
        TDravikDBGrid* grid = f.editor->gridTXT;
        const int text = grid->model()->columnCount() - 1;
        ClickTitle(grid, text); // the text column sorts nothing
        QCOMPARE(f.texts(), (QStringList{"a", "b", "c"}));
        // The clicks on the start column alternate between ascending and descending, beginning
        // with ascending.
        ClickTitle(grid, 0); // the first click sorts ascending by start, as the table already is
        QCOMPARE(f.texts(), (QStringList{"a", "b", "c"}));
        ClickTitle(grid, 0); // the second descending
        QCOMPARE(f.texts(), (QStringList{"c", "b", "a"}));
        ClickTitle(grid, 0);
        QCOMPARE(f.texts(), (QStringList{"a", "b", "c"}));
        ClickTitle(grid, 0);
        QCOMPARE(f.texts(), (QStringList{"c", "b", "a"}));
        // The model's first row and the document's first line agree, so sorting reorders the
        // document itself and not only the view.
        QCOMPARE(grid->model()->data(grid->model()->index(0, text)).toString(), f.document().line(0).text);
        QVERIFY(f.editor->undoStack().count() == 0); // sorting is no undo step
    }

    void ctrlFOpensTheFindDialogAndSearchIgnoresCase() {
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:pies"), QStringLiteral("00:00:02:kot Ala"),
                     QStringLiteral("00:00:03:ryba")});
        f.editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.editor));
        // The Ctrl+F shortcut needs the active window checked just above.
        QTest::keyClick(f.editor->gridTXT, Qt::Key_F, Qt::ControlModifier);
        TFindDialog* find = f.editor->findDialog();
        QTRY_VERIFY(find->isVisible());
        // The uppercase "ALA" finds "kot Ala" in row 1, which shows that the search ignores case.
        QTest::keyClicks(find->field(), QStringLiteral("ALA"));
        QTest::mouseClick(find->findNext(), Qt::LeftButton);
        QCOMPARE(f.document().currentRow(), 1);
        QCOMPARE(f.editor->lbIlosc->text(), QStringLiteral("2 / 10"));
        find->field()->setText(QStringLiteral("słoń"));
        QTest::mouseClick(find->findNext(), Qt::LeftButton);
        QCOMPARE(f.document().currentRow(), 9); // nothing found: the last row
    }

    void okAsksWhenRowsWereChanged() {
        EditorFixture f;
        const QString first = f.writeSubtitle(QStringLiteral("film.txt"), {QStringLiteral("00:00:01:Ala|ma"),
                                                                           QStringLiteral("00:00:02:kota"),
                                                                           QStringLiteral("00:00:03:i psa")});
        f.open(first);
        // Row 1 is joined onto row 0 with the "|" separator: "Ala|ma" and "kota" become
        // "Ala|ma|kota".
        f.document().setCurrentRow(1);
        QTest::mouseClick(f.editor->cmdJoinPrev, Qt::LeftButton);
        QCOMPARE(f.texts(), (QStringList{"Ala|ma|kota", "i psa"}));
        ExpectBox(QStringLiteral("Plik został zmieniony. Zapisać?"), QStringLiteral("&Nie"));
        QTest::mouseClick(f.editor->cmdOk, Qt::LeftButton);
        QVERIFY(AllDialogsHandled()); // a join is work the user would lose
        QVERIFY(!f.editor->isVisible());
        // Answering No closes the window and leaves the file with its three original lines.
        QCOMPARE(f.fileLines(first).size(), 3);

        const QString path =
            f.writeSubtitle(QStringLiteral("second.txt"),
                            {QStringLiteral("00:00:01:Ala ma kota"), QStringLiteral("00:00:02:i psa")});
        // With "kota" registered as a cut, the analysis drops the row that contains it, leaving
        // only "i psa".
        f.addCut(QStringLiteral("kota"));
        f.open(path);
        QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
        QCOMPARE(f.texts(), QStringList{QStringLiteral("i psa")});
        QVERIFY(f.document().changed());
        ExpectBox(QStringLiteral("Plik został zmieniony. Zapisać?"), QStringLiteral("&Nie"));
        QTest::mouseClick(f.editor->cmdOk, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        QVERIFY(!f.editor->isVisible());
        QCOMPARE(f.fileLines(path).size(), 2); // No: nothing written
    }

    // Every edit lies between the saved state and now, and every way out of the window asks about it.
    void leavingAfterAnEditAsks_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("way");
        QTest::newRow("join, Ok") << "join"
                                  << "ok";
        QTest::newRow("shift, Ok") << "shift"
                                   << "ok";
        QTest::newRow("insert, Ok") << "insert"
                                    << "ok";
        QTest::newRow("delete, Ok") << "delete"
                                    << "ok";
        QTest::newRow("divide, Ok") << "divide"
                                    << "ok";
        QTest::newRow("field edit, Ok") << "field"
                                        << "ok";
        QTest::newRow("field edit, Esc in the text field") << "field"
                                                           << "escape in text";
        QTest::newRow("shift, Esc in the grid") << "shift"
                                                << "escape in grid";
        QTest::newRow("analysis, Esc in the grid") << "analysis"
                                                   << "escape in grid";
        QTest::newRow("join, close box") << "join"
                                         << "close box";
        QTest::newRow("analysis, close box") << "analysis"
                                             << "close box";
    }
    // The file holds three rows, and the cut "pies" gives the analysis something to change. Row 1
    // is made current because join and delete act on the current row.
    void leavingAfterAnEditAsks() {
        QFETCH(QString, edit);
        QFETCH(QString, way);
        EditorFixture f;
        const QString path = f.writeSubtitle(
            QStringLiteral("film.txt"), {QStringLiteral("00:00:01:Ala ma kota i psa, a pies ma kota"),
                                         QStringLiteral("00:00:05:kot"), QStringLiteral("00:00:09:pies")});
        // The file is read before opening, so that the check after leaving proves the No answer
        // wrote nothing.
        const QStringList before = f.fileLines(path);
        f.addCut(QStringLiteral("pies"));
        f.open(path);
        f.document().setCurrentRow(1);
        makeEdit(f, edit);
        QVERIFY(AllDialogsHandled());
        QVERIFY(f.editor->hasUnsavedChanges());
        ExpectBox(QStringLiteral("Plik został zmieniony. Zapisać?"), QStringLiteral("&Nie"));
        leave(f, way);
        QVERIFY(AllDialogsHandled());
        QVERIFY(!f.editor->isVisible());
        QCOMPARE(f.fileLines(path), before); // No: nothing written
    }

    // The answers to the question, by Esc and by the close box as by Ok.
    void answersWhenLeaving_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Esc, Yes saves") << "escape in grid"
                                        << "&Tak" << true << true;
        QTest::newRow("Esc, No") << "escape in text"
                                 << "&Nie" << true << false;
        QTest::newRow("Esc, Cancel stays") << "escape in grid"
                                           << "&Anuluj" << false << false;
        QTest::newRow("Esc, Esc on the question stays") << "escape in grid"
                                                        << "escape" << false << false;
        QTest::newRow("close box, Yes saves") << "close box"
                                              << "&Tak" << true << true;
        QTest::newRow("close box, Cancel stays") << "close box"
                                                 << "&Anuluj" << false << false;
        QTest::newRow("Ok, Cancel stays") << "ok"
                                          << "&Anuluj" << false << false;
    }
    void answersWhenLeaving() {
        QFETCH(QString, way);
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        EditorFixture f;
        const QString path = f.writeSubtitle(QStringLiteral("film.txt"), {QStringLiteral("00:00:01:Ala")});
        f.open(path);
        f.editor->EditText->setFocus();
        // Typing appends " ma" to "Ala", so a saved file reads "00:00:01:Ala ma".
        QTest::keyClicks(f.editor->EditText, QStringLiteral(" ma"));
        WhenDialogShows<TOknoKomunikatu>([answer](TOknoKomunikatu* box) {
            QCOMPARE(MessageText(box), QStringLiteral("Plik został zmieniony. Zapisać?"));
            // The question always offers these three buttons, in this order.
            QCOMPARE(VisibleButtonCaptions(box), (QStringList{"&Tak", "&Nie", "&Anuluj"}));
            if (answer == QLatin1String("escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                PressButton(box, answer);
        });
        leave(f, way);
        QVERIFY(AllDialogsHandled());
        QCOMPARE(f.editor->isVisible(), !closes);
        QCOMPARE(f.fileLines(path),
                 QStringList{saved ? QStringLiteral("00:00:01:Ala ma") : QStringLiteral("00:00:01:Ala")});
        // When the window stays open, the edit remains in the document and is still unsaved.
        if (!closes) {
            QCOMPARE(f.document().line(0).text, QStringLiteral("Ala ma")); // the edit is still there
            QVERIFY(f.editor->hasUnsavedChanges());
        }
    }

    // Three cases leave nothing unsaved: no edit at all, an edit that was undone, and an edit that
    // was saved.
    void leavingWithNothingUnsavedAsksNothing_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("way");
        QTest::newRow("untouched, Esc") << "none"
                                        << "escape in grid";
        QTest::newRow("untouched, close box") << "none"
                                              << "close box";
        QTest::newRow("edit undone, Ok") << "undone"
                                         << "ok";
        QTest::newRow("edit saved, Esc") << "saved"
                                         << "escape in text";
    }
    void leavingWithNothingUnsavedAsksNothing() {
        QFETCH(QString, edit);
        QFETCH(QString, way);
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Ala"), QStringLiteral("00:00:05:kot")});
        if (edit != QLatin1String("none")) {
            f.editor->EditText->setFocus();
            QTest::keyClicks(f.editor->EditText, QStringLiteral("!"));
            // Undoing the only edit returns to the saved state; saving makes the current state the
            // saved one.
            if (edit == QLatin1String("undone"))
                f.editor->actUndo->trigger();
            else
                QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        }
        QVERIFY(!f.editor->hasUnsavedChanges());
        const int before = DialogsSeen();
        leave(f, way);
        QVERIFY(!f.editor->isVisible());
        // No dialog at all may appear when nothing is unsaved.
        QCOMPARE(DialogsSeen(), before);
    }

    void okWithYesSavesAndAFailedSaveKeepsTheWindowOpen() {
        EditorFixture f;
        // The file sits in a subfolder, so removing that folder later makes the file vanish and
        // also makes writing it back impossible.
        QDir().mkpath(f.folder.filePath(QStringLiteral("sub")));
        const QString path =
            f.writeSubtitle(QStringLiteral("sub/film.txt"),
                            {QStringLiteral("00:00:01:Ala ma kota"), QStringLiteral("00:00:02:i psa")});
        f.addCut(QStringLiteral("psa"));
        f.open(path);
        QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
        QVERIFY(f.document().changed());
        // The folder is removed after the analysis, so the document is changed while its file is
        // gone.
        QVERIFY(QDir(f.folder.filePath(QStringLiteral("sub"))).removeRecursively());
        // The file went with its folder: the save asks before it writes it again.
        const QString gone =
            QStringLiteral("Inny program usunął lub przeniósł plik %1 od chwili jego otwarcia lub ostatniego "
                           "zapisu. Zapisać go "
                           "ponownie (Tak), zapisać pod inną nazwą (Nie), czy nie zapisywać (Anuluj)?");
        // Three boxes are registered in the order they are expected: the save question, the
        // missing-file question answered Yes, and a third box answered Ok.
        ExpectBox(QStringLiteral("Plik został zmieniony. Zapisać?"), QStringLiteral("&Tak"));
        ExpectBox(gone.arg(path), QStringLiteral("&Tak"));
        WhenDialogShows<TOknoKomunikatu>(
            [](TOknoKomunikatu* box) { PressButton(box, QStringLiteral("&Ok")); });
        QTest::mouseClick(f.editor->cmdOk, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        // The write failed, so the window stays open and the change is still pending.
        QVERIFY(f.editor->isVisible()); // the error was shown and nothing is lost
        QVERIFY(f.document().changed());

        // With the folder back, answering Yes to both questions writes the file and closes the
        // window.
        QDir().mkpath(f.folder.filePath(QStringLiteral("sub")));
        ExpectBox(QStringLiteral("Plik został zmieniony. Zapisać?"), QStringLiteral("&Tak"));
        ExpectBox(gone.arg(path), QStringLiteral("&Tak"));
        QTest::mouseClick(f.editor->cmdOk, Qt::LeftButton);
        QVERIFY(!f.editor->isVisible());
        // Only the row that the analysis kept is written.
        QCOMPARE(f.fileLines(path), QStringList{QStringLiteral("00:00:01:Ala ma kota")});
    }

    void automaticModeRunsTheAnalysisOnce() {
        EditorFixture f;
        f.addReplace(QStringLiteral("kot"), QStringLiteral("kotek"));
        f.open(f.writeSubtitle(QStringLiteral("film.txt"), {QStringLiteral("00:00:01:Ala ma kot")}),
               QString(), 1);
        QCOMPARE(f.texts(), QStringList{QStringLiteral("Ala ma kotek")});
        QCOMPARE(f.editor->tag(), 1);
        QWidget other;
        other.show();
        other.activateWindow();
        QCoreApplication::processEvents();
        f.editor->activateWindow();
        QTest::qWait(50);
        // If the analysis ran a second time on activation, this text comparison would catch it.
        QCOMPARE(f.texts(), QStringList{QStringLiteral("Ala ma kotek")}); // a second activation runs nothing
        f.editor->reject();
        QCOMPARE(f.editor->tag(), 0); // closing ends the automatic mode
    }

    void conversionFromTheFormatList() {
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Ala"), QStringLiteral("00:00:04:kot")},
                    QStringLiteral("25.000"));
        QVERIFY(f.editor->pTIME->isVisible());
        f.editor->cbFormat->setFocus();
        // At 25 frames per second the 1-second start becomes frame 25 (1 × 25).
        QTest::keyClick(f.editor->cbFormat, Qt::Key_Down); // TMPlayer -> MicroDVD
        QCOMPARE(f.document().format(), SubtitleFormat::MicroDVD);
        QCOMPARE(f.document().line(0).startFrame(), StoreFrame(QStringLiteral("25")));
        QCOMPARE(f.texts(), (QStringList{"Ala", "kot"}));
        QVERIFY(f.editor->pFRAME->isVisible());
        // The time panel gives way to the frame panel once the format is frame-based.
        QVERIFY(!f.editor->pTIME->isVisible());
        QCOMPARE(f.editor->lbfrTime->text(), QStringLiteral("Zapis ramkowy."));
        QCOMPARE(f.editor->FS->value(), 25);
        // A conversion on its own is not asked about when leaving; compare the undo test above,
        // where it is still an undo step.
        QVERIFY(!f.document().changed()); // a conversion alone is not asked about
    }

    void lineFieldsWriteTheCurrentRow() {
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Ala"), QStringLiteral("00:00:09:kot")});
        QCOMPARE(f.editor->S1->text(), QStringLiteral("01"));
        QCOMPARE(f.editor->EditText->text(), QStringLiteral("Ala"));
        // H1 reports arrowsOnly as true.
        QVERIFY(f.editor->H1->arrowsOnly()); // hours change only by the arrows
        // Stepping S1 by 9 takes 01 to 10. The line then starts after the 09 of "kot", so it moves
        // to row 1, and the current row follows it there.
        f.editor->S1->stepBy(9);             // 01 -> 10: the row moves after 'kot'
        QCOMPARE(f.document().line(1).text, QStringLiteral("Ala"));
        QCOMPARE(f.document().line(1).startSeconds(), QStringLiteral("10"));
        QCOMPARE(f.document().currentRow(), 1);
        QCOMPARE(f.editor->S1->text(), QStringLiteral("10"));
        // EditText is still bound to the moved line, so the typed text edits row 1.
        QTest::keyClicks(f.editor->EditText, QStringLiteral(" ma"));
        QCOMPARE(f.document().line(1).text, QStringLiteral("Ala ma"));
    }

    void powerDivXEndCannotGoBelowTheStart() {
        EditorFixture f;
        // Ten identical lines in this bracketed form are recognised as PowerDivX.
        f.openLines(QStringList(10, QStringLiteral("{00:30:00}{00:40:00}Ala")));
        QCOMPARE(f.document().format(), SubtitleFormat::PowerDivX);
        QVERIFY(f.editor->M2->isVisible());
        // Stepping M2 down by 20 from 40 would give 20, but it stops at 30, which is the line's
        // start minutes.
        f.editor->M2->stepBy(-20);
        QCOMPARE(f.editor->M2->value(), 30);
        QCOMPARE(f.document().currentLine()->endMinutes(), QStringLiteral("30"));
    }

    void saveKeepsTheEncodingAndTellsOfUtf8() {
        EditorFixture f;
        const QString path = f.writeSubtitle(QStringLiteral("film.txt"), {QStringLiteral("00:00:01:Zażółć")});
        f.open(path);
        f.editor->EditText->setFocus();
        QTest::keyClicks(f.editor->EditText, QStringLiteral(" "));
        // Each Cyrillic character is sent as a key event that carries its text.
        for (QChar c : QStringLiteral("жук"))
            QTest::sendKeyEvent(QTest::Click, f.editor->EditText, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        // Windows-1250 has the Polish letters but not Cyrillic, so the save switches the file to
        // UTF-8 and says so.
        ExpectBox(QStringLiteral(
                      "Plik zawiera znaki, których nie ma w kodowaniu Windows-1250, dlatego zapisano go w "
                      "UTF-8."),
                  QStringLiteral("&Ok"));
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        const auto content = ReadTextFile(path);
        QCOMPARE(content->encoding, TextEncoding::Utf8);
        QCOMPARE(content->lines.first(), QStringLiteral("00:00:01:Zażółć жук"));
        QVERIFY(f.editor->savedThisShowing());
    }

    // Stray bytes in a UTF-8 file are shown and saved as U+FFFD: the save says how many.
    void saveTellsOfBytesSavedAsReplacementCharacters() {
        EditorFixture f;
        const QString path = f.folder.filePath(QStringLiteral("stray.txt"));
        // The fixture file holds stray bytes in a UTF-8 file with a BOM.
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_FIXTURES "/subtitle/utf8_bom_invalid.txt"), path));
        // QFile::copy carries over the source's permissions, so the copy is made writable before
        // it is saved over.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        f.open(path);
        f.editor->EditText->setFocus();
        QTest::keyClicks(f.editor->EditText, QStringLiteral("!"));
        // Asked first (the answers are tested with the other checks before a save).
        ExpectBox(
            QStringLiteral("Plik zawiera bajty, które nie są tekstem w jego kodowaniu (2); zapis zastąpi je "
                           "znakiem zastępczym U+FFFD. Zapisać mimo to (Tak), zapisać pod inną nazwą (Nie), "
                           "czy nie zapisywać (Anuluj)?"),
            QStringLiteral("&Tak"));
        ExpectBox(
            QStringLiteral("Plik zawierał bajty, które nie są tekstem w jego kodowaniu (2); zapisano je jako "
                           "znak zastępczy U+FFFD."),
            QStringLiteral("&Ok"));
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        QVERIFY(ReadTextFile(path)->lines.at(1).contains(QChar(0xFFFD)));
    }

    void saveAsKeepsTheOldExtensionAndAsksBeforeReplacingAnotherFile() {
        EditorFixture f;
        const QString path = f.writeSubtitle(QStringLiteral("film.srt"), {QStringLiteral("00:00:01:Ala")});
        const QString other = f.writeSubtitle(QStringLiteral("inny.srt"), {QStringLiteral("00:00:05:inny")});
        f.open(path);
        // The dialog proposes "txt" as its default suffix but filters on the file's own .srt.
        // Choosing inny.txt then becomes inny.srt, which already exists.
        WhenDialogShows<QFileDialog>([&](QFileDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Podaj nową nazwę pliku:"));
            QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
            QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("*.srt")});
            ChooseInFileDialog(dialog, f.folder.filePath(QStringLiteral("inny.txt")));
        });
        ExpectBox(QStringLiteral("Plik %1 już istnieje. Zastąpić?").arg(other), QStringLiteral("&Nie"));
        QTest::mouseClick(f.editor->cmdSaveAs, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        // The No answer leaves the other file as it was and keeps the editor on its original path.
        QCOMPARE(f.fileLines(other), QStringList{QStringLiteral("00:00:05:inny")});
        QCOMPARE(f.editor->fileName(), path);

        WhenDialogShows<QFileDialog>([&](QFileDialog* dialog) {
            ChooseInFileDialog(dialog, f.folder.filePath(QStringLiteral("nowy.txt")));
        });
        QTest::mouseClick(f.editor->cmdSaveAs, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        // The typed .txt is replaced by the old .srt extension, and no .txt file is created.
        const QString saved = f.folder.filePath(QStringLiteral("nowy.srt"));
        QCOMPARE(f.editor->fileName(), saved);
        QCOMPARE(f.fileLines(saved), QStringList{QStringLiteral("00:00:01:Ala")});
        QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("nowy.txt"))));
        QVERIFY(
            f.editor->windowTitle().endsWith(QStringLiteral("film.srt"))); // the caption keeps the old name
    }

    // The mode chosen in one showing does not carry over: "shift all" of the next shifts every row.
    void everyShowingStartsByShiftingAllRows() {
        EditorFixture f;
        const QString path = f.writeSubtitle(
            QStringLiteral("film.txt"),
            {QStringLiteral("00:00:01:a"), QStringLiteral("00:00:03:b"), QStringLiteral("00:00:05:c")});
        f.open(path);
        QCOMPARE(f.editor->cbTime->currentIndex(), 0);
        f.editor->cbTime->setFocus();
        // End selects the last mode, index 2.
        QTest::keyClick(f.editor->cbTime, Qt::Key_End); // "od początku do zaznaczonego"
        QCOMPARE(f.editor->cbTime->currentIndex(), 2);
        f.editor->reject();

        f.open(path);
        // A new showing starts again at index 0, whatever the previous showing chose.
        QCOMPARE(f.editor->cbTime->currentIndex(), 0);
        f.document().setCurrentRow(1);
        QTest::mouseClick(f.editor->cmdSetTime, Qt::LeftButton);
        QStringList starts;
        for (int row = 0; row < f.document().rowCount(); ++row)
            starts << f.document().line(row).startSeconds();
        // Every start moves by the same two seconds: 01, 03 and 05 become 03, 05 and 07.
        QCOMPARE(starts.mid(0, 3), (QStringList{"03", "05", "07"})); // all rows, not the first two
    }

    // Players need ascending starts: a grid sorted any other way is saved in the file's own order.
    void saveOrder_data() {
        QTest::addColumn<int>("titleClicks");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("as loaded, ascending by start")
            << 0 << QStringList{"00:00:01:a", "00:00:05:b", "00:00:09:c"};
        QTest::newRow("sorted ascending by start")
            << 1 << QStringList{"00:00:01:a", "00:00:05:b", "00:00:09:c"};
        QTest::newRow("sorted descending") << 2 << QStringList{"00:00:09:c", "00:00:01:a", "00:00:05:b"};
    }
    void saveOrder() {
        QFETCH(int, titleClicks);
        QFETCH(QStringList, written);
        EditorFixture f;
        // The file is written out of order on purpose, so that the saved order shows which rule
        // applied.
        const QString path = f.writeSubtitle(
            QStringLiteral("film.txt"),
            {QStringLiteral("00:00:09:c"), QStringLiteral("00:00:01:a"), QStringLiteral("00:00:05:b")});
        f.open(path);
        for (int i = 0; i < titleClicks; ++i)
            ClickTitle(f.editor->gridTXT, 0);
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        QCOMPARE(f.fileLines(path), written);
    }

    // After a conversion the old extension would put the new format over the original file.
    void saveAsAfterConversion_data() {
        QTest::addColumn<bool>("convert");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("savedAs");
        QTest::newRow("converted, extension typed") << true << "x.sub"
                                                    << "x.sub";
        QTest::newRow("converted, other extension typed") << true << "x.mdvd"
                                                          << "x.mdvd";
        QTest::newRow("converted, no extension typed") << true << "x"
                                                       << "x.sub";
        QTest::newRow("not converted, the old extension wins") << false << "x.sub"
                                                               << "x.txt";
    }
    void saveAsAfterConversion() {
        QFETCH(bool, convert);
        QFETCH(QString, typed);
        QFETCH(QString, savedAs);
        EditorFixture f;
        const QString path = f.writeSubtitle(QStringLiteral("film.txt"), {QStringLiteral("00:00:01:Ala")});
        const QStringList original = f.fileLines(path);
        f.open(path, QStringLiteral("25.000"));
        if (convert) {
            f.editor->cbFormat->setFocus();
            QTest::keyClick(f.editor->cbFormat, Qt::Key_Down); // TMPlayer -> MicroDVD
            QCOMPARE(f.document().format(), SubtitleFormat::MicroDVD);
        }
        WhenDialogShows<QFileDialog>([&](QFileDialog* dialog) {
            if (convert) {
                QCOMPARE(dialog->defaultSuffix(), QStringLiteral("sub"));
                QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("*.sub")});
            }
            ChooseInFileDialog(dialog, f.folder.filePath(typed));
        });
        const int before = DialogsSeen();
        QTest::mouseClick(f.editor->cmdSaveAs, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        // Only the file dialog is seen, with no question about replacing a file.
        QCOMPARE(DialogsSeen(), before + 1); // no question about replacing the original
        const QString saved = f.folder.filePath(savedAs);
        QCOMPARE(f.editor->fileName(), saved);
        QVERIFY(QFile::exists(saved));
        // A converted file starts with the frame form {25}; an unconverted one keeps the time
        // form.
        QCOMPARE(ReadTextFile(saved)->lines.first().startsWith(QLatin1String("{25}")), convert);
        QCOMPARE(f.fileLines(path), original); // the original is untouched
    }

    // A join keeps the text column across the grid and the joined row highlighted.
    void joinKeepsTheColumnAndTheHighlight() {
        EditorFixture f;
        // The window is widened so that the check on header length means something.
        f.editor->resize(900, 600);
        f.openLines(
            {QStringLiteral("00:00:01:Ala"), QStringLiteral("00:00:02:ma"), QStringLiteral("00:00:03:kota")});
        TDravikDBGrid* grid = f.editor->gridTXT;
        QTest::mouseClick(
            grid->viewport(), Qt::LeftButton, {},
            grid->visualRect(grid->model()->index(1, grid->model()->columnCount() - 1)).center());
        QCOMPARE(f.document().currentRow(), 1);
        QTest::mouseClick(f.editor->cmdJoinPrev, Qt::LeftButton);
        QCOMPARE(f.document().line(0).text, QStringLiteral("Ala|ma"));
        QCOMPARE(f.document().currentRow(), 0);
        // The grid's current index and selection follow the document only after pending events are
        // processed.
        QCoreApplication::processEvents();
        QCOMPARE(grid->currentIndex().row(), 0);
        QVERIFY(grid->selectionModel()->isRowSelected(0, QModelIndex()));
        // The header must span at least the viewport's width, so the text column still fills the
        // grid after the join.
        QVERIFY(grid->horizontalHeader()->length() >= grid->viewport()->width());
    }

    void openSubtitleEditorHandsTheNameBack() {
        EditorFixture f;
        const QString path = f.writeSubtitle(QStringLiteral("film.txt"), {QStringLiteral("00:00:01:Ala")});
        QString fps;
        // The handler reads the frame-rate field and then clicks Ok, which ends the modal run of
        // OpenSubtitleEditor.
        WhenEditorLoaded(f.editor, [&] {
            fps = f.editor->EditFPS->text();
            f.editor->cmdOk->click();
        });
        const SubtitleEditorResult result =
            OpenSubtitleEditor(*f.context, {path, QStringLiteral("23.976"), false});
        // The frame rate passed in is the one shown.
        QCOMPARE(fps, QStringLiteral("23.976"));
        QCOMPARE(result.path, path);
        // Nothing was edited, so the result reports neither a save nor a change.
        QVERIFY(!result.saved);
        QVERIFY(!result.changed);
        QCOMPARE(&EditorWindow(*f.context), f.editor); // one window for the run
        // A missing file raises Error instead of opening the window.
        QVERIFY_THROWS_EXCEPTION(Error,
                                 OpenSubtitleEditor(*f.context, {f.folder.filePath("brak.txt"), {}, false}));
    }

    // Vantrel --edit FILE: a context of its own over the program folder, the editor until it is closed.
    void standaloneEditorOpensTheFileAlone() {
        EditorFixture f; // the program folder with its language files
        const QString path = f.writeSubtitle(QStringLiteral("film.txt"), {QStringLiteral("00:00:01:Ala")});
        QStringList shown;
        // The standalone run builds its own editor, not the fixture's; the handler records that
        // editor's state and closes it with Ok.
        WhenDialogShows<TfmAnaliza>([&](TfmAnaliza* editor) {
            QVERIFY(editor != f.editor);
            WhenEditorLoaded(editor, [&shown, editor] {
                shown << editor->fileName() << editor->document().line(0).text << editor->EditFPS->text()
                      << editor->cmdOk->text() << (editor->cmdSlownik->isEnabled() ? "dictionary" : "none");
                editor->cmdOk->click();
            });
        });
        // A return value of 0 means the file opened and the editor closed normally.
        QCOMPARE(OpenEditorStandalone(f.folder.path(), true, path), 0);
        QVERIFY(AllDialogsHandled());
        // Translated as the program's own window is; the dictionary is there.
        QCOMPARE(shown, (QStringList{path, QStringLiteral("Ala"), QStringLiteral("25.000"),
                                     f.editor->cmdOk->text(), QStringLiteral("dictionary")}));

        // For a missing file, a box titled "Błąd" is shown, and after it is answered the run
        // returns 1.
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Błąd"));
            PressButton(box, QStringLiteral("&Ok"));
        });
        QCOMPARE(OpenEditorStandalone(f.folder.path(), true, f.folder.filePath(QStringLiteral("brak.txt"))),
                 1);
        QVERIFY(AllDialogsHandled());
    }
};

VANTREL_TEST_CLASS(TestEditorWindow)

#include "test_editor_window.moc"
