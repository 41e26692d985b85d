/*
 * Checks the editor's undo history. It covers every editing command being one step that undo and
 * redo restore exactly, step names following the chosen language, typing in one field merging into
 * a single step, and the changed flag following the saved index. It also covers a conversion's
 * undo restoring the window, the oldest steps being dropped to stay within a memory limit, and
 * thousands of random edits replaying exactly. States are compared with COMPARE_STATE, which on
 * failure prints Difference's list of what differs. The random test drives a bare SubtitleDocument
 * with its own EditorUndo, and keeps one Snapshot per stack index to compare after every push,
 * undo and redo.
 */
#include "editor_fixture.h"

#include "core/subtitle/subtitle_convert.h"
#include "core/subtitle/subtitle_line_ops.h"
#include "core/subtitle/subtitle_model.h"
#include "core/subtitle/subtitle_timing.h"
#include "core/util/error.h"
#include "support/dialog_driver.h"
#include "support/test_main.h"
#include "ui/common/dravik_db_grid.h"
#include "ui/common/message_box.h"
#include "ui/editor/editor_undo.h"
#include "ui/editor/editor_widgets.h"
#include "ui/editor/line_field.h"
#include "ui/editor/speller_dialog.h"
#include "ui/editor/tfm_analiza.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <random>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using Command = std::function<void(EditorFixture&)>;

// Marks data rows whose redo keeps the current row recorded after the command; any other value
// replaces currentStoredRow in the expected state after a redo.
constexpr int kAsAfter = -1;

// What differs between two states, for the failure message.
QString Difference(const SubtitleDocumentState& a, const SubtitleDocumentState& b) {
    QStringList out;
    // Format, table format and notation are reported together as one "format" entry.
    if (a.format != b.format || a.tableFormat != b.tableFormat || a.notation != b.notation)
        out << QStringLiteral("format");
    if (a.sort != b.sort)
        out << QStringLiteral("sort");
    if (a.currentStoredRow != b.currentStoredRow)
        out << QStringLiteral("current row %1 / %2").arg(a.currentStoredRow).arg(b.currentStoredRow);
    if (a.lineBuffer != b.lineBuffer)
        out << QStringLiteral("line buffer (%1 / %2 lines)")
                   .arg(a.lineBuffer.size())
                   .arg(b.lineBuffer.size());
    if (a.changed != b.changed)
        out << QStringLiteral("changed %1 / %2").arg(a.changed).arg(b.changed);
    // Rows are compared one by one only when both counts match; otherwise only the counts are
    // reported.
    if (a.rows.size() != b.rows.size())
        out << QStringLiteral("rows %1 / %2").arg(a.rows.size()).arg(b.rows.size());
    else
        for (size_t i = 0; i < a.rows.size(); ++i)
            if (!(a.rows[i] == b.rows[i]))
                out << QStringLiteral("row %1 '%2' / '%3'").arg(i).arg(a.rows[i].text, b.rows[i].text);
    // For example, a differing sort and a differing third row give "sort; row 2 'kot' / 'kota'".
    return out.join(QStringLiteral("; "));
}

// Each argument is evaluated twice, once for the comparison and once for the message, so both
// should be plain expressions without side effects.
#define COMPARE_STATE(actual, expected)                                                                      \
    QVERIFY2((actual) == (expected), qPrintable(Difference(actual, expected)))

// Row 0 carries the row break and the misspelling "mma" that the spelling step corrects, row 1 is
// the long row, and "Koniec" and "psa" are the words the dictionary steps act on.
QStringList Lines() {
    return {QStringLiteral("00:00:01:Ala|mma kota"),
            QStringLiteral("00:00:05:Ola ma psa i dwa koty, a Ela rybki"), QStringLiteral("00:00:09:kot"),
            QStringLiteral("00:00:20:Koniec")};
}

// The keys go to the window as the user presses them: the window is active again after its dialogs.
void Press(EditorFixture& f, Qt::Key key) {
    f.editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.editor));
    // Ctrl goes with the key to gridTXT; Undo sends Ctrl+Z and Redo sends Ctrl+Y.
    QTest::keyClick(f.editor->gridTXT, key, Qt::ControlModifier);
}

void Undo(EditorFixture& f) {
    Press(f, Qt::Key_Z);
}

void Redo(EditorFixture& f) {
    Press(f, Qt::Key_Y);
}

// What undo must give back: the rows in stored and in view order, the format, the sort, the line buffer.
// The cursor is left out (it goes back to where the step began, which later moves change) and so is the
// changed flag, which follows the saved state and is compared on its own.
struct Snapshot {
    SubtitleDocumentState state;
    // The table's view order is kept apart from the state, since a sort can make it differ from
    // stored order.
    std::vector<int> view;
    explicit Snapshot(const SubtitleDocument& document)
        : state(document.state()), view(document.table().viewOrder()) {
        // These two fields are blanked so that two snapshots compare equal whatever the cursor and
        // the flag were.
        state.currentStoredRow = -1;
        state.changed = false;
    }
    // The defaulted comparison checks state and view member by member.
    bool operator==(const Snapshot&) const = default;
};

// A random table of a time format: ordinary rows, and now and then a value a reader keeps as stored text
// (a component without its zero) or one no shift can take (hour 24).
void FillRandomTable(SubtitleDocument& document, std::mt19937& random, int rows) {
    static const QStringList words{"ala", "ma", "kota", "a", "kot", "ma", "Alę", "żółw", "pies", "dom"};
    auto pick = [&random](int n) {
        // Gives 0 to n-1 by taking the generator's value modulo n.
        return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    document.buildLineTable(SubtitleFormat::TMPlayer);
    std::vector<SubtitleLine> lines;
    for (int i = 0; i < rows; ++i) {
        QString text;
        // Each row gets 1 to 9 words; between words there is a row break one time in five and a
        // space otherwise.
        for (int w = 0, n = 1 + pick(9); w < n; ++w)
            text += (w == 0 ? QString() : (pick(5) == 0 ? QStringLiteral("|") : QStringLiteral(" "))) +
                    words[pick(int(words.size()))];
        // odd runs from 0 to 39. A 0 (1 in 40) gives hour "24", 1 to 6 (6 in 40) give one digit
        // without its zero, and the rest give "00" to "02". For example, odd 3 with pick(10)
        // returning 7 gives "7".
        const int odd = pick(40);
        const QString h = odd == 0  ? QStringLiteral("24")
                          : odd < 7 ? QString::number(pick(10))
                                    : QStringLiteral("%1").arg(pick(3), 2, 10, QLatin1Char('0'));
        // Minutes and seconds always take two digits, "00" to "59".
        const QString m = QStringLiteral("%1").arg(pick(60), 2, 10, QLatin1Char('0'));
        const QString sec = QStringLiteral("%1").arg(pick(60), 2, 10, QLatin1Char('0'));
        lines.push_back(SubtitleLine::fromTime(h, m, sec, text));
    }
    // All generated rows go into the table in a single appendRows call.
    document.appendRows(std::move(lines));
}

} // namespace

// Registers std::function with Qt's meta-type system so that QFETCH can read the command column.
Q_DECLARE_METATYPE(Command)

class TestEditorUndo : public QObject {
    Q_OBJECT

private slots:
    // Every editing command is one step: undone, the document is as before; redone, as after.
    void everyCommandUndoesAndRedoes_data() {
        QTest::addColumn<int>("row"); // the current row before the command
        // The current row after a redo: the command's own, or (a step inside a run that goes on) the row
        // the step changed.
        QTest::addColumn<int>("redoRow");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("name"); // the step's name in English
        // Each data row gives the start row, the redo row, the command and its English step name;
        // undoActionsNameTheStep reuses the same table.
        QTest::newRow("field edit") << 1 << kAsAfter
                                    << Command([](EditorFixture& f) { f.editor->S1->stepBy(7); })
                                    << QStringLiteral("Line edit");
        QTest::newRow("text typed") << 0 << kAsAfter << Command([](EditorFixture& f) {
            f.editor->EditText->setFocus();
            QTest::keyClicks(f.editor->EditText, QStringLiteral("xyz"));
        }) << QStringLiteral("Line edit");
        QTest::newRow("shift all") << 0 << kAsAfter << Command([](EditorFixture& f) {
            f.editor->cbTime->setCurrentIndex(0);
            f.editor->CW->setValue(3);
            QTest::mouseClick(f.editor->cmdSetTime, Qt::LeftButton);
        }) << QStringLiteral("Time shift");
        QTest::newRow("shift from the current row") << 2 << kAsAfter << Command([](EditorFixture& f) {
            f.editor->cbTime->setCurrentIndex(1);
            QTest::mouseClick(f.editor->cmdSetTime, Qt::LeftButton);
        }) << QStringLiteral("Time shift");
        QTest::newRow("join") << 2 << kAsAfter << Command([](EditorFixture& f) {
            QTest::mouseClick(f.editor->cmdJoinPrev, Qt::LeftButton);
        }) << QStringLiteral("Join lines");
        QTest::newRow("divide") << 0 << kAsAfter << Command([](EditorFixture& f) {
            f.editor->ILZ->setValue(10);
            QTest::mouseClick(f.editor->cmdDivide, Qt::LeftButton);
        }) << QStringLiteral("Divide lines");
        // The handler is queued before the click so that it answers the confirmation box the click
        // opens.
        QTest::newRow("delete") << 1 << kAsAfter << Command([](EditorFixture& f) {
            // Button1 is Yes, in whichever language the box speaks.
            WhenDialogShows<TOknoKomunikatu>(
                [](TOknoKomunikatu* box) { PressButton(box, QStringLiteral("Button1")); });
            QTest::mouseClick(f.editor->cmdDel, Qt::LeftButton);
        }) << QStringLiteral("Delete line");
        QTest::newRow("insert") << 2 << kAsAfter << Command([](EditorFixture& f) {
            QTest::mouseClick(f.editor->cmdPasteEmpty, Qt::LeftButton);
        }) << QStringLiteral("Insert line");
        QTest::newRow("conversion") << 0 << kAsAfter << Command([](EditorFixture& f) {
            f.editor->cbFormat->setFocus();
            QTest::keyClick(f.editor->cbFormat, Qt::Key_Down);
        }) << QStringLiteral("Format change");
        // A cut entry and a replacement entry are added before cmdAnalizaSl runs, so the clean-up
        // has something to do.
        QTest::newRow("dictionary apply") << 0 << kAsAfter << Command([](EditorFixture& f) {
            f.addCut(QStringLiteral("Koniec"));
            f.addReplace(QStringLiteral("psa"), QStringLiteral("żółwia"));
            QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
        }) << QStringLiteral("Dictionary clean-up");
        // The redo row is 0: the row that the one Change, answered with "ma", wrote to.
        QTest::newRow("spelling change") << 0 << 0 << Command([](EditorFixture& f) {
            WhenDialogShows<TSpellerDialog>([&f](TSpellerDialog* dialog) {
                dialog->replacementField()->setText(QStringLiteral("ma"));
                f.document().setStopPressed(true); // STOP: the run ends after this row
                PressButton(dialog, QStringLiteral("cmdChange"));
            });
            QTest::mouseClick(f.editor->cmdOrto, Qt::LeftButton);
        }) << QStringLiteral("Spelling correction");
    }
    void everyCommandUndoesAndRedoes() {
        QFETCH(int, row);
        QFETCH(int, redoRow);
        QFETCH(Command, command);
        EditorFixture f;
        f.openLines(Lines());
        f.document().setCurrentRow(row);
        // The state is taken after the current row is set, so undo must also bring the cursor back
        // to that row.
        const SubtitleDocumentState before = f.document().state();
        command(f);
        QVERIFY(AllDialogsHandled());
        SubtitleDocumentState after = f.document().state();
        // The command must change something; otherwise the round trip would prove nothing.
        QVERIFY(!(after == before));
        if (redoRow != kAsAfter)
            after.currentStoredRow = redoRow;
        // Each command, however many rows it touches, must push exactly one step.
        QCOMPARE(f.editor->undoStack().count(), 1);
        Undo(f);
        COMPARE_STATE(f.document().state(), before);
        Redo(f);
        COMPARE_STATE(f.document().state(), after);
        // A second undo after the redo shows that the redone step can be taken back again.
        Undo(f);
        COMPARE_STATE(f.document().state(), before);
    }

    // The undo and redo actions a stack makes name the step in the language chosen.
    void undoActionsNameTheStep_data() { everyCommandUndoesAndRedoes_data(); }
    void undoActionsNameTheStep() {
        QFETCH(int, row);
        QFETCH(Command, command);
        QFETCH(QString, name);
        EditorFixture f;
        // English is chosen so that the step names match the name column.
        f.context->setLanguage(QStringLiteral("English"));
        f.openLines(Lines());
        f.document().setCurrentRow(row);
        command(f);
        QVERIFY(AllDialogsHandled());
        QUndoStack& stack = f.editor->undoStack();
        // A null parent leaves each action owned by its unique_ptr, and QUndoStack makes the
        // action's text the prefix followed by the step's text.
        const std::unique_ptr<QAction> undo(stack.createUndoAction(nullptr, QStringLiteral("Undo")));
        const std::unique_ptr<QAction> redo(stack.createRedoAction(nullptr, QStringLiteral("Redo")));
        QCOMPARE(undo->text(), QStringLiteral("Undo ") + name);
        Undo(f);
        // After the undo, the same step moves to the redo action.
        QCOMPARE(redo->text(), QStringLiteral("Redo ") + name);
    }

    void typingIntoOneFieldIsOneStep() {
        EditorFixture f;
        f.openLines(Lines());
        f.editor->EditText->setFocus();
        QTest::keyClicks(f.editor->EditText, QStringLiteral("abc"));
        f.editor->S1->stepBy(1);
        QTest::keyClicks(f.editor->EditText, QStringLiteral("d"));
        // The three keys of "abc" merge into one step; the edit in between ends that merge, so "d"
        // makes a third step.
        QCOMPARE(f.editor->undoStack().count(), 3);
        // Ctrl+Z in the text field takes the window's step back, not the field's own typing.
        QTest::keyClick(f.editor->EditText, Qt::Key_Z, Qt::ControlModifier);
        // One Ctrl+Z, sent while the text field has focus, takes back only the "d" step, leaving
        // index 2.
        QCOMPARE(f.editor->undoStack().index(), 2);
        QTest::keyClick(f.editor->EditText, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(f.editor->EditText, Qt::Key_Z, Qt::ControlModifier);
        // After all three steps are undone, both the row and the field show the text as it was
        // loaded.
        QCOMPARE(f.document().currentLine()->text, QStringLiteral("Ala|mma kota"));
        QCOMPARE(f.editor->EditText->text(), QStringLiteral("Ala|mma kota"));
    }

    void changedFollowsTheSavedState() {
        EditorFixture f;
        f.openLines(Lines());
        f.addCut(QStringLiteral("Koniec"));
        f.document().setCurrentRow(2);
        QTest::mouseClick(f.editor->cmdJoinPrev, Qt::LeftButton);
        QVERIFY(!f.document().changed()); // joining is not a change the Ok button asks about
        // The clean-up is a change, so the flag is set.
        QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
        QVERIFY(f.document().changed());
        Undo(f);
        QVERIFY(!f.document().changed()); // back at the loaded state
        Redo(f);
        QVERIFY(f.document().changed());
        // Save makes the clean-up step the saved state.
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        QVERIFY(!f.document().changed());
        Undo(f);
        QVERIFY(f.document().changed()); // the saved file holds the clean-up
        Redo(f);
        QVERIFY(!f.document().changed());
    }

    // Undo and redo of a conversion bring back the window that goes with the document: the format list,
    // the notation, the line fields shown and the frame rate the frames were made with.
    void undoAndRedoOfAConversionFollowInTheWindow() {
        EditorFixture f;
        const QString path = f.writeSubtitle(QStringLiteral("film.txt"), Lines());
        f.open(path, QStringLiteral("25.000"));
        f.editor->cbFormat->setFocus();
        QTest::keyClick(f.editor->cbFormat, Qt::Key_Down); // TMPlayer -> MicroDVD
        QCOMPARE(f.document().format(), SubtitleFormat::MicroDVD);
        // A rate typed after the conversion does not survive undo or redo, which bring back
        // 25.000, the rate the frames were made with.
        f.editor->EditFPS->setText(QStringLiteral("30.000"));
        auto expectWindow = [&](const QString& format, const QString& notation, bool frames,
                                const QString& fps) {
            QCOMPARE(f.editor->cbFormat->currentText(), format);
            QCOMPARE(f.editor->lbfrTime->text(), notation);
            QCOMPARE(f.editor->pFRAME->isVisible(), frames);
            QCOMPARE(f.editor->pTIME->isVisible(), !frames);
            QCOMPARE(f.editor->EditFPS->text(), fps);
            QVERIFY(f.editor->cmdSave->isEnabled());
        };
        Undo(f);
        expectWindow(QStringLiteral("TMPlayer"), QStringLiteral("Zapis czasowy."), false,
                     QStringLiteral("25.000"));
        Redo(f);
        expectWindow(QStringLiteral("MicroDVD"), QStringLiteral("Zapis ramkowy."), true,
                     QStringLiteral("25.000"));
        Undo(f);
        expectWindow(QStringLiteral("TMPlayer"), QStringLiteral("Zapis czasowy."), false,
                     QStringLiteral("25.000"));

        // What is typed into the field shown reaches the row, and Save writes the format the list names.
        f.document().first();
        // Two line fields exist, and only the visible one is typed into.
        TLineField* text = f.editor->EditText->isVisible() ? f.editor->EditText : f.editor->EditText1;
        text->setFocus();
        QTest::keyClick(text, Qt::Key_End);
        QTest::keyClicks(text, QStringLiteral("!"));
        QCOMPARE(f.document().currentLine()->text, QStringLiteral("Ala|mma kota!"));
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        // After the undo back to TMPlayer, Save writes row 0 in time notation with the added "!".
        QCOMPARE(f.fileLines(path).constFirst(), QStringLiteral("00:00:01:Ala|mma kota!"));
    }

    // The steps kept are bounded by memory: the oldest go first, the newest stay whole, and undo stops at
    // the oldest step kept.
    void undoKeepsTheNewestStepsWithinItsMemory() {
        EditorFixture f;
        QStringList lines;
        // Row i starts at i seconds as hh:mm:ss; for example, i = 3725 gives "01:02:05".
        for (int i = 0; i < 20000; ++i)
            lines << QStringLiteral("%1:%2:%3:Napis numer %4")
                         .arg(i / 3600, 2, 10, QLatin1Char('0'))
                         .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'))
                         .arg(i);
        f.openLines(lines, QStringLiteral("25.000"));
        EditorUndo& history = f.editor->undoHistory();
        // The history starts at its default limit before the test lowers it.
        QCOMPARE(history.memoryLimit(), EditorUndo::kDefaultMemoryLimit);
        std::vector<SubtitleDocumentState> states{f.document().state()};
        // The first call, with one state stored, presses Down and the next presses Up, so the
        // format swings between two list entries; each resulting state is stored.
        auto convert = [&] {
            f.editor->cbFormat->setFocus();
            QTest::keyClick(f.editor->cbFormat, states.size() % 2 == 1 ? Qt::Key_Down : Qt::Key_Up);
            states.push_back(f.document().state());
        };
        convert();
        // The memory one conversion step holds, taken while it is the only step.
        const qint64 oneStep = history.memoryInUse();
        QVERIFY(oneStep >= 20000 * qint64(sizeof(SubtitleLine))); // the table before
        // A limit of two and a half steps leaves room for at most two whole steps.
        history.setMemoryLimit(oneStep * 5 / 2);
        for (int i = 0; i < 5; ++i)
            convert();
        // All six conversions pushed their own step; the index still counts the ones dropped for
        // memory.
        QCOMPARE(f.editor->undoStack().index(), 6);
        QVERIFY(history.memoryInUse() <= history.memoryLimit());
        // floor() is the lowest index undo can reach, so kept is the number of steps still held.
        const int kept = f.editor->undoStack().index() - history.floor();
        QVERIFY2(kept >= 1 && kept <= 2, qPrintable(QString::number(kept)));

        for (int i = 1; i <= kept; ++i) {
            Undo(f);
            // After i undos, the state must be states[size - 1 - i]; for example, one undo gives
            // the state from before the last conversion.
            COMPARE_STATE(f.document().state(), states[states.size() - 1 - size_t(i)]);
        }
        // At the floor the undo action is disabled.
        QVERIFY(!f.editor->actUndo->isEnabled());
        const SubtitleDocumentState oldest = f.document().state();
        Undo(f); // nothing older is kept
        COMPARE_STATE(f.document().state(), oldest);
        for (int i = 0; i < kept; ++i)
            Redo(f);
        COMPARE_STATE(f.document().state(), states.back());
    }

    // Thousands of random edits of every kind: undone one by one, each state is the one the step was made
    // from; redone, each is the one it made. The changed flag follows the saved state all along.
    void randomEditsUndoAndRedoExactly() {
        const QByteArray fixed = qgetenv("VANTREL_UNDO_SEED");
        // With no seed set, a fresh one is drawn; where goes into every failure message so that
        // the run can be repeated.
        const unsigned seed = fixed.isEmpty() ? std::random_device()() : fixed.toUInt();
        const QByteArray where = "seed " + QByteArray::number(seed) + " (VANTREL_UNDO_SEED repeats it)";
        std::mt19937 random(seed);
        auto pick = [&random](int n) {
            // Returns 0 when n is 0 or less, so picks on an empty table give row 0 instead of
            // dividing by zero.
            return n <= 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n));
        };

        SubtitleDocument document;
        // The tester checks the model's signals and answers against Qt's model rules throughout
        // every edit below.
        QAbstractItemModelTester tester(document.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        FillRandomTable(document, random, 40 + pick(40));
        // The table is left unsorted, given the default sort, or sorted by start with the flag
        // set, chosen at random.
        const std::optional<SubtitleSort> sorts[] = {std::nullopt, SubtitleSort{},
                                                     SubtitleSort{SubtitleSortKey::Start, true}};
        document.setSort(sorts[pick(3)]);
        int pushes = 0; // a push, merged or not, says so by indexChanged; outlives the stack, which signals
                        // as it is cleared on destruction
        EditorUndo history;
        history.setDocument(&document);
        QUndoStack& stack = history.stack();
        connect(&stack, &QUndoStack::indexChanged, this, [&pushes] { ++pushes; });

        enum Kind { Field, Texts, Insert, Remove, Move, Shift, Convert, Join, Divide, Spelling, KindCount };
        std::vector<int> steps(KindCount, 0);
        std::vector<Snapshot> snapshots{Snapshot(document)}; // the state at each stack index
        std::vector<bool> marks;                             // the step at each index sets changed

        // changed should be set exactly when a step between the saved index and the current index,
        // in either direction, sets it. For example, saved at 3 with the index at 5 looks at
        // marks[3] and marks[4].
        auto expectedChanged = [&] {
            const int clean = stack.cleanIndex();
            bool set = false;
            for (int i = std::min(clean, stack.index()); i < std::max(clean, stack.index()); ++i)
                set = set || marks[static_cast<size_t>(i)];
            return set;
        };
        auto check = [&](const char* what) {
            const Snapshot now(document);
            const Snapshot& expected = snapshots[static_cast<size_t>(stack.index())];
            QVERIFY2(now == expected, (where + " " + what + " at step " + QByteArray::number(stack.index()) +
                                       ": " + Difference(now.state, expected.state).toUtf8() +
                                       (now.view != expected.view ? " view order" : ""))
                                          .constData());
            // cleanIndex is -1 once a push has dropped the saved step; the flag is then not
            // checked.
            if (stack.cleanIndex() >= 0)
                QVERIFY2(document.changed() == expectedChanged(),
                         (where + " " + what + ": changed flag at step " + QByteArray::number(stack.index()) +
                          ", saved at " + QByteArray::number(stack.cleanIndex()))
                             .constData());
        };
        auto randomLine = [&] {
            // A quarter of the new rows have an hour stored without its zero.
            return SubtitleLine::fromTime(pick(4) == 0
                                              ? QString::number(pick(10))
                                              : QStringLiteral("%1").arg(pick(3), 2, 10, QLatin1Char('0')),
                                          QStringLiteral("%1").arg(pick(60), 2, 10, QLatin1Char('0')),
                                          QStringLiteral("%1").arg(pick(60), 2, 10, QLatin1Char('0')),
                                          QStringLiteral("nowy %1").arg(pick(1000)));
        };
        const SubtitleFormat timeFormats[] = {SubtitleFormat::TMPlayer, SubtitleFormat::PowerDivX,
                                              SubtitleFormat::DKS};

        // Each round picks one kind of edit at random, records it, and checks the document against
        // the snapshot for the stack's index.
        for (int n = 0; n < 3000; ++n) {
            const int rows = document.rowCount();
            const auto kind = static_cast<Kind>(pick(KindCount));
            // -1 records a step that never merges; only Field edits pass an id, 1 or 2.
            int mergeId = -1;
            std::function<void()> edit;
            switch (kind) {
            case Field:
                // A field edit needs a row, so an empty table skips this round.
                if (rows == 0)
                    continue;
                mergeId = 1 + pick(2); // consecutive edits of one row's field are one step
                edit = [&, row = pick(rows)] {
                    document.setCurrentRow(row);
                    SubtitleLine line = *document.currentLine();
                    if (pick(2) == 0)
                        line.text += QChar(u'a' + pick(26));
                    else
                        line.setValue(SubtitleColumn::StartSeconds,
                                      QStringLiteral("%1").arg(pick(60), 2, 10, QLatin1Char('0')));
                    document.setCurrentLine(line);
                };
                break;
            case Texts:
                edit = [&] {
                    std::vector<std::pair<int, QString>> texts;
                    for (int i = 0, k = 1 + pick(4); i < k; ++i)
                        texts.emplace_back(pick(rows + 1), QStringLiteral("tekst %1").arg(pick(100)));
                    document.setTexts(texts);
                };
                break;
            case Insert:
                edit = [&] {
                    if (pick(2) == 0) {
                        // Rows go in one at a time or as one InsertRows of 1 to 3 lines, at any
                        // position up to the end.
                        document.insertStoredRow(pick(rows + 1), randomLine());
                    } else {
                        std::vector<SubtitleLine> lines;
                        for (int i = 0, k = 1 + pick(3); i < k; ++i)
                            lines.push_back(randomLine());
                        document.apply(table_edit::InsertRows{pick(rows + 1), std::move(lines)});
                    }
                };
                break;
            case Remove:
                edit = [&] {
                    if (pick(2) == 0) {
                        document.setCurrentRow(pick(rows));
                        document.deleteCurrentRow();
                    } else {
                        document.apply(table_edit::RemoveRows{pick(rows), 1 + pick(3)});
                    }
                };
                break;
            case Move:
                edit = [&] {
                    const int count = 1 + pick(3);
                    document.apply(table_edit::MoveRows{pick(rows), count, pick(rows)});
                };
                break;
            case Shift:
                edit = [&] {
                    document.setCurrentRow(pick(rows));
                    // One of four shift modes, with an amount from 0 to 59.
                    ShiftTimes(document, static_cast<ShiftMode>(pick(4)), pick(60), QStringLiteral("25.000"));
                };
                break;
            case Convert:
                edit = [&] {
                    ConvertSubtitleFormat(document, timeFormats[pick(3)], QStringLiteral("25.000"), 3);
                };
                break;
            case Join:
                edit = [&] {
                    document.setCurrentRow(pick(rows));
                    // When the row cannot join, nothing happens and record makes no step.
                    if (CanJoinWithPrevious(document))
                        JoinWithPrevious(document);
                };
                break;
            case Divide:
                edit = [&] {
                    DivideLongLines(document, 5 + pick(20));
                };
                break;
            case Spelling:
                if (rows == 0)
                    continue;
                edit = [&] {
                    document.setText(pick(rows), QStringLiteral("poprawka %1").arg(pick(100)));
                    // Spelling is the only kind whose step is marked as setting changed.
                    document.setChanged(true);
                };
                break;
            case KindCount:
                break;
            }
            const int beforeIndex = stack.index();
            pushes = 0;
            try {
                // record runs the edit and pushes it as one step named "krok", merging with the
                // previous step when the ids allow.
                history.record(QStringLiteral("krok"), edit, mergeId);
            } catch (const Error&) {
                // A shift or conversion a row cannot take: what it did before is a step all the same.
            }
            // pushes stays 0 when record pushed nothing.
            if (pushes == 0) {
                // No step: then nothing may have changed either.
                check("after an edit that made no step");
                if (QTest::currentTestFailed())
                    return;
                continue;
            }
            // A push drops the steps undone above it; one that merges leaves the index where it was.
            const bool merged = stack.index() == beforeIndex;
            if (!merged)
                ++steps[kind];
            // marks keeps one entry per step below the index: a new step trims to index - 1 and
            // appends its own mark, while a merged step keeps the mark already there. For example,
            // going from 7 to 8 after undos trims marks to 7 and appends entry 7.
            marks.resize(static_cast<size_t>(stack.index()) - (merged ? 0 : 1));
            if (!merged)
                marks.push_back(kind == Spelling);
            // The fill value only pads the vector; the last entry is overwritten with the state
            // just made.
            snapshots.resize(static_cast<size_t>(stack.index()) + 1, snapshots.front());
            snapshots.back() = Snapshot(document);
            check("after the edit");
            if (QTest::currentTestFailed())
                return;
            // One round in a hundred marks the current state as saved.
            if (pick(100) == 0)
                history.markSaved();
            // One round in fifty undoes up to four steps, and the next push drops them.
            if (pick(50) == 0) {
                // Part of the way back, then on from there: the steps undone are dropped.
                for (int k = pick(5); k > 0 && history.canUndo(); --k) {
                    history.undo();
                    check("undone midway");
                    if (QTest::currentTestFailed())
                        return;
                }
            }
        }
        // Every kind must have made at least one step of its own in the run.
        for (int kind = 0; kind < KindCount; ++kind)
            QVERIFY2(steps[static_cast<size_t>(kind)] > 0,
                     (where + " kind " + QByteArray::number(kind) + " never made a step").constData());

        // Unwinding every step checks each state on the way back to the first.
        while (history.canUndo()) {
            history.undo();
            check("undone");
            if (QTest::currentTestFailed())
                return;
        }
        // No step was dropped, so undo reaches index 0.
        QCOMPARE(stack.index(), 0);
        // Redoing all the way checks each state again in forward order.
        while (history.canRedo()) {
            history.redo();
            check("redone");
            if (QTest::currentTestFailed())
                return;
        }
    }

    void undoIsOffWhileLockedAndAfterClosing() {
        EditorFixture f;
        f.openLines(Lines());
        // A freshly opened document has no step to undo.
        QVERIFY(!f.editor->actUndo->isEnabled());
        f.editor->S1->stepBy(1);
        QVERIFY(f.editor->actUndo->isEnabled());
        f.editor->reject();
        // Rejecting the window clears every step from the stack.
        QCOMPARE(f.editor->undoStack().count(), 0); // the next showing starts afresh
    }
};

VANTREL_TEST_CLASS(TestEditorUndo)

#include "test_editor_undo.moc"
