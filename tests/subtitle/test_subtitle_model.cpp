// The document's table model keeps the Qt model contract through every operation, and every recorded
// change can be undone and redone.
#include "subtitle_test_support.h"

#include "core/subtitle/subtitle_convert.h"
#include "core/subtitle/subtitle_line_ops.h"
#include "core/subtitle/subtitle_model.h"
#include "core/subtitle/subtitle_timing.h"
#include "core/util/error.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vantrel;
using subtitle_test::written;

namespace {

// A document whose model is watched by QAbstractItemModelTester from before its file is read.
struct Watched {
    // Declared before the tester, so the document exists when the tester is built, and the tester,
    // destroyed first, never outlives the model it watches.
    std::unique_ptr<SubtitleDocument> doc = std::make_unique<SubtitleDocument>();
    // In QtTest reporting mode, any breach of the model contract the tester finds fails the test
    // function that is running.
    std::unique_ptr<QAbstractItemModelTester> tester = std::make_unique<QAbstractItemModelTester>(
        doc->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    // The tester is attached before ReadSubtitleLines runs, so the rows inserted while the buffer
    // is read are checked too. The buffer and the format are set before the table is built for
    // that format.
    Watched(SubtitleFormat format, const QStringList& lines) {
        doc->setLineBuffer(lines);
        doc->setFormat(format);
        doc->buildLineTable(format);
        ReadSubtitleLines(*doc);
    }
};

// Stored order is d b c a e, out of time order. Sorted by start, the view reads a b c d e (5, 10,
// 20, 30, 40 seconds), so each row's text also names its view position in the default sort.
const QStringList kTimes{"00:00:30:d", "00:00:10:b", "00:00:20:c", "00:00:05:a", "00:00:40:e"};

// Reads the last column, which holds the text (column 6 of 7 for PowerDivX). The row is a view row
// of the model, not a stored index.
QString textColumnText(const SubtitleDocument& doc, int row) {
    const QAbstractItemModel* m = doc.model();
    return m->data(m->index(row, m->columnCount() - 1)).toString();
}

// Turns a data-tag name into one document operation, so the contract test and the undo test run
// the same list. In the "convert to powerdivx and back" branch, the comma operator runs both
// conversions as one statement under a single else if. An unknown name is reported through QFAIL,
// which returns from this helper.
void runOperation(const QString& op, SubtitleDocument& doc) {
    SubtitleCallbacks yes;
    if (op == "shift all")
        ShiftTimes(doc, ShiftMode::All, 5, "25.000");
    else if (op == "shift from current")
        ShiftTimes(doc, ShiftMode::FromCurrent, 30, "25.000");
    else if (op == "shift to current")
        ShiftTimes(doc, ShiftMode::ToCurrent, 59, "25.000");
    else if (op == "join")
        JoinWithPrevious(doc, yes);
    else if (op == "divide")
        DivideLongLines(doc, 10);
    else if (op == "delete")
        DeleteCurrentLine(doc, yes);
    else if (op == "insert")
        InsertEmptyLine(doc, 2, "25.000");
    else if (op == "edit moves the row")
        doc.setCurrentLine(SubtitleLine::fromTime(u"00", u"00", u"35", "moved"));
    else if (op == "edit text")
        doc.setText(doc.currentRow(), "nowy tekst");
    else if (op == "append")
        doc.appendRow(SubtitleLine::fromTime(u"00", u"00", u"15", "appended"));
    else if (op == "convert to microdvd")
        ConvertSubtitleFormat(doc, SubtitleFormat::MicroDVD, "25.000", 2);
    else if (op == "convert to powerdivx and back")
        ConvertSubtitleFormat(doc, SubtitleFormat::PowerDivX, "25.000", 2),
            ConvertSubtitleFormat(doc, SubtitleFormat::TMPlayer, "25.000", 2);
    else if (op == "choose unknown format")
        ConvertSubtitleFormat(doc, SubtitleFormat::Unknown, "25.000", 2);
    else
        QFAIL(qPrintable("no operation " + op));
}

// A snapshot of the table alone: the document state with the cursor cleared, plus the view order.
// Two snapshots are equal when rows, format and visible order match, wherever the current row is.
struct TableSnapshot {
    SubtitleDocumentState state;
    std::vector<int> view;
    explicit TableSnapshot(const SubtitleDocument& doc) : state(doc.state()), view(doc.table().viewOrder()) {
        state.currentStoredRow = -1; // the cursor is no part of the table
    }
    // The defaulted comparison compares state and view member by member.
    bool operator==(const TableSnapshot&) const = default;
};

} // namespace

// Registering TableEdit as a metatype lets it be a QTest data column, read back with QFETCH.
Q_DECLARE_METATYPE(vantrel::TableEdit)

class SubtitleModelTest : public QObject {
    Q_OBJECT
private slots:
    // Checks what the model shows for time and frame formats, and for a document with no table.
    void columnsAndDisplayTexts() {
        Watched w(SubtitleFormat::PowerDivX, {"{0:00:01}{0:00:03}Ala", "{1:2:3}{4:05:6}x"});
        const QAbstractItemModel* m = w.doc->model();
        QCOMPARE(m->columnCount(), 7);
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QString("H:M:S "));
        // "{1:2:3}" is shown zero-padded as "01:02:03" in column 0. The end "{4:05:6}" is shown
        // whole in column 3 as "04:05:06", and column 4 shows the minutes "05".
        QCOMPARE(m->data(m->index(1, 0)).toString(), QString("01:02:03"));
        QCOMPARE(m->data(m->index(1, 3)).toString(), QString("04:05:06"));
        QCOMPARE(m->data(m->index(1, 4)).toString(), QString("05"));
        // StoredValueRole gives only the hours component "04" of the end that column 3 displays
        // whole. Column 3 stays shown while column 4 is hidden.
        QCOMPARE(m->data(m->index(1, 3), SubtitleTableModel::StoredValueRole).toString(), QString("04"));
        QCOMPARE(m->data(m->index(1, 6)).toString(), QString("x"));
        QVERIFY(w.doc->model()->isColumnShown(0));
        QVERIFY(w.doc->model()->isColumnShown(3));
        QVERIFY(!w.doc->model()->isColumnShown(4));
        QVERIFY(w.doc->model()->isColumnShown(6));
        // The text column is not editable through the model.
        QVERIFY(!(m->flags(m->index(0, 6)) & Qt::ItemIsEditable));
        // MicroDVD has three columns. The padded "{ 100 }" start and the end are shown together as
        // "100 / 200".
        Watched frames(SubtitleFormat::MicroDVD, {"{ 100 }{200}x"});
        QCOMPARE(frames.doc->model()->columnCount(), 3);
        QCOMPARE(frames.doc->model()->data(frames.doc->model()->index(0, 0)).toString(),
                 QString("100 / 200"));
        // A document with no line table built has neither columns nor rows.
        SubtitleDocument none;
        QCOMPARE(none.model()->columnCount(), 0);
        QCOMPARE(none.model()->rowCount(), 0);
    }

    // The tester fails the test on any broken promise of the model; each operation runs under it.
    void modelContractHoldsThroughEveryOperation_data() {
        QTest::addColumn<QString>("op");
        for (const char* op :
             {"shift all", "shift from current", "shift to current", "join", "divide", "delete", "insert",
              "edit moves the row", "edit text", "append", "convert to microdvd",
              "convert to powerdivx and back", "choose unknown format"})
            QTest::newRow(op) << QString(op);
    }
    void modelContractHoldsThroughEveryOperation() {
        QFETCH(QString, op);
        // Six rows: kTimes plus one long text at 50 seconds that DivideLongLines with 10 can
        // split.
        Watched w(SubtitleFormat::TMPlayer, kTimes + QStringList{"00:00:50:Ala ma kota i psa"});
        // View row 2 is c (00:00:20) in the ascending start order.
        w.doc->setCurrentRow(2);
        runOperation(op, *w.doc);
        // And the same operations again with the sort switched to descending and back.
        w.doc->setSort(SubtitleSort{SubtitleSortKey::Start, true});
        // Under the descending sort, view row 1 is d (00:00:30) when no row has moved yet.
        w.doc->setCurrentRow(1);
        runOperation(op, *w.doc);
        w.doc->setSort(SubtitleSort{});
        // After returning to the default sort, the model reports exactly as many rows as the
        // document.
        QCOMPARE(w.doc->model()->rowCount(), w.doc->rowCount());
    }

    // Repeated header clicks on the start, end and text columns change the sort while the tester
    // watches every reordering.
    void sortsAndFailuresUnderTheTester() {
        Watched w(SubtitleFormat::PowerDivX, {"{0:0:5}{0:0:9}a", "{0:0:1}{0:0:20}b", "{0:0:3}{0:0:4}c"});
        for (int column : {0, 0, 0, 3, 3, 6})
            w.doc->sortByColumnTitle(column);
        Watched bad(SubtitleFormat::MicroDVD, {"{1}{2}a", "{x}{2}b", "{3}{4}c"});
        // The "{x}" row makes both the shift and the conversion throw ConversionError. The tester
        // checks that the model is still consistent after each throw.
        QVERIFY_THROWS_EXCEPTION(ConversionError, ShiftTimes(*bad.doc, ShiftMode::All, 1, "25.000"));
        QVERIFY_THROWS_EXCEPTION(ConversionError,
                                 ConvertSubtitleFormat(*bad.doc, SubtitleFormat::TMPlayer, "25.000", 2));
        // Discarding the table leaves the model with no rows.
        bad.doc->discardTable();
        QCOMPARE(bad.doc->model()->rowCount(), 0);
    }

    // Announcements come before the change: a removed row can still be read, an inserted one is not
    // there yet.
    void rowsAreAnnouncedBeforeTheyChange() {
        Watched w(SubtitleFormat::TMPlayer, kTimes);
        QStringList seen;
        connect(
            w.doc->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [&](const QModelIndex&, int first, int) { seen << "remove " + textColumnText(*w.doc, first); });
        connect(
            w.doc->model(), &QAbstractItemModel::rowsAboutToBeInserted, this,
            [&](const QModelIndex&, int, int) { seen << "insert at " + QString::number(w.doc->rowCount()); });
        // View row 1 is b (00:00:10). The removal handler reads it while it is still there, giving
        // "remove b".
        w.doc->setCurrentRow(1);
        w.doc->deleteCurrentRow();
        // The insertion handler sees 4 rows (5 minus the deleted one) before the appended row
        // arrives, giving "insert at 4".
        w.doc->appendRow(SubtitleLine::fromTime(u"00", u"00", u"01", "first"));
        QCOMPARE(seen, (QStringList{"remove b", "insert at 4"}));
        // The appended row at 00:00:01 starts before all others, so it takes view row 0.
        QCOMPARE(textColumnText(*w.doc, 0), QString("first"));
    }

    // A persistent index (a grid's selection) follows its row through sorting and edits that move it.
    void persistentIndexesFollowTheirRows() {
        Watched w(SubtitleFormat::TMPlayer, kTimes);
        // Column 3 is the TMPlayer text column, so the index reads "c".
        const QPersistentModelIndex c(w.doc->model()->index(2, 3)); // view: a b c d e
        QCOMPARE(c.data().toString(), QString("c"));
        // Reversed, the view is e d c b a, and c stays at row 2.
        w.doc->setSort(SubtitleSort{SubtitleSortKey::Start, true}); // e d c b a
        QCOMPARE(c.data().toString(), QString("c"));
        QCOMPARE(c.row(), 2);
        w.doc->setSort(SubtitleSort{});
        w.doc->setCurrentRow(0); // a (00:00:05) moves after e
        // Moving a from 5 to 45 seconds puts it after e, so the view becomes b c d e a. The
        // persistent index on c moves to row 1, and the cursor follows a to row 4.
        w.doc->setCurrentLine(SubtitleLine::fromTime(u"00", u"00", u"45", "a"));
        QCOMPARE(c.row(), 1);
        QCOMPARE(c.data().toString(), QString("c"));
        QCOMPARE(w.doc->currentLine()->text, QString("a"));
        QCOMPARE(w.doc->currentRow(), 4);
    }

    void undoAndRedoGiveTheDocumentBack_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QStringList>("lines");
        // The start and end of c are equal. Rows are stored out of time order, as in kTimes.
        const QStringList pdx{"{0:0:30}{0:0:33}d", "{0:0:10}{0:0:12}b", "{0:0:20}{0:0:20}c",
                              "{0:0:5}{0:0:9}a"};
        const QStringList frames{"{300}{330}d", "{100}{120}b", "{200}{210}c", "{50}{90}a"};
        for (const char* op :
             {"shift all", "shift from current", "shift to current", "join", "divide", "delete", "insert",
              "edit moves the row", "edit text", "append", "convert to microdvd",
              "convert to powerdivx and back", "choose unknown format"})
            QTest::newRow(op) << QString(op) << SubtitleFormat::TMPlayer
                              << kTimes + QStringList{"00:00:50:Ala ma kota i psa"};
        for (const char* op : {"shift all", "shift to current", "insert", "join", "convert to microdvd"})
            QTest::addRow("powerdivx %s", op) << QString(op) << SubtitleFormat::PowerDivX << pdx;
        for (const char* op :
             {"shift all", "shift to current", "insert", "join", "convert to powerdivx and back"})
            QTest::addRow("microdvd %s", op) << QString(op) << SubtitleFormat::MicroDVD << frames;
        // A start near midnight shifted by 59 seconds runs past the end of the day. "5:7:9" has
        // one-digit components.
        QTest::newRow("shift over a day and odd values")
            << "shift to current" << SubtitleFormat::TMPlayer
            << QStringList{"23:59:30:late", "5:7:9:one digits", "00:00:01:early"};
        // Padded frame numbers with a space inside, a leading zero, and 15-digit frame values
        // shifted by one second.
        QTest::newRow("microdvd odd frames shifted")
            << "shift all" << SubtitleFormat::MicroDVD
            << QStringList{"{ 1 00}{0200}odd", "{999999999999990}{999999999999999}near 15 digits"};
    }
    void undoAndRedoGiveTheDocumentBack() {
        QFETCH(QString, op);
        QFETCH(SubtitleFormat, format);
        QFETCH(QStringList, lines);
        Watched w(format, lines);
        w.doc->setCurrentRow(2);
        // Captured after the cursor is set, so undo must also bring back the current row.
        const SubtitleDocumentState before = w.doc->state();
        // The recorder is attached before the operation and taken after it, so it holds exactly
        // the edits the operation made.
        SubtitleChangeRecorder recorder(*w.doc);
        runOperation(op, *w.doc);
        SubtitleChange change = recorder.take();
        const SubtitleDocumentState after = w.doc->state();
        // Every listed operation must change something, the unknown format included.
        QVERIFY(!change.isEmpty());
        QVERIFY(!(after == before));
        // Undo, redo and a second undo must give the two states alternately, so a change can be
        // replayed in both directions more than once.
        w.doc->undo(change);
        QCOMPARE(w.doc->state(), before);
        w.doc->redo(change);
        QCOMPARE(w.doc->state(), after);
        w.doc->undo(change);
        QCOMPARE(w.doc->state(), before);
    }

    // Every edit of the table returns its inverse: applied, the table is as before in stored and in view
    // order; the inverse of that is the edit again. A selection stays on its row throughout.
    void eachTableEditReturnsItsInverse_data() {
        using namespace table_edit;
        QTest::addColumn<TableEdit>("edit");
        auto line = [](const char16_t* s, const QString& text) {
            return SubtitleLine::fromTime(u"00", u"00", s, text);
        };
        // Stored row 1 is b (00:00:10). Setting it to 45 seconds moves it from view row 1 to the
        // end.
        QTest::newRow("set one row, moving it in view") << TableEdit(SetRows{{{1, line(u"45", "B")}}});
        // Two entries for the same stored row: the inverse must bring back the first original, not
        // the intermediate value.
        QTest::newRow("set the same row twice")
            << TableEdit(SetRows{{{1, line(u"45", "B")}, {1, line(u"01", "b2")}}});
        QTest::newRow("set format") << TableEdit(SetFormat{SubtitleFormat::DKS, TimingNotation::Time});
        QTest::newRow("insert in the middle")
            << TableEdit(InsertRows{2, {line(u"15", "x"), line(u"50", "y")}});
        // A stored position far beyond the five rows.
        QTest::newRow("insert past the end") << TableEdit(InsertRows{99, {line(u"00", "z")}});
        QTest::newRow("remove a block") << TableEdit(RemoveRows{1, 3});
        // A block that runs past the last stored row (rows 3 and 4 exist).
        QTest::newRow("remove past the end") << TableEdit(RemoveRows{3, 10});
        QTest::newRow("move forward") << TableEdit(MoveRows{0, 2, 3});
        QTest::newRow("move back") << TableEdit(MoveRows{3, 2, 0});
        QTest::newRow("shift a range") << TableEdit(ShiftRows{1, 3, 25, 0, {}});
        // An exact entry gives stored row 3 a full line of its own inside the shifted range.
        QTest::newRow("shift with an exact row")
            << TableEdit(ShiftRows{0, 4, 1, 0, {{3, line(u"59", "exact")}}});
        // Despite its name, the content holds one MicroDVD frame row and replaces the whole
        // TMPlayer table, format and notation included.
        SubtitleTableContent empty;
        empty.format = SubtitleFormat::MicroDVD;
        empty.notation = TimingNotation::Frame;
        empty.hasTable = true;
        empty.tableFormat = SubtitleFormat::MicroDVD;
        empty.rows = {SubtitleLine::fromFrames(u"10", u"20", "frames")};
        QTest::newRow("replace all") << TableEdit(ReplaceAll{empty, std::nullopt});
    }
    void eachTableEditReturnsItsInverse() {
        QFETCH(TableEdit, edit);
        Watched w(SubtitleFormat::TMPlayer, kTimes);
        QAbstractItemModel* model = w.doc->model();
        const int textColumn = model->columnCount() - 1;
        // Selects c (stored row 2) at its view row in the text column.
        const QPersistentModelIndex selected = model->index(w.doc->viewIndexOfStored(2), textColumn);
        const TableSnapshot before(*w.doc);
        TableEdit inverse = w.doc->apply(edit);
        const TableSnapshot after(*w.doc);
        QVERIFY(!(after == before));
        if (selected.isValid()) // gone only with its row
            QCOMPARE(selected.data().toString(), QString("c"));
        // Applying the inverse returns the forward edit again, which is then applied to reach the
        // after snapshot a second time.
        TableEdit again = w.doc->apply(std::move(inverse));
        QCOMPARE(TableSnapshot(*w.doc) == before, true);
        w.doc->apply(std::move(again));
        QCOMPARE(TableSnapshot(*w.doc) == after, true);
    }

    // What a change keeps is what an undo command needs, not a copy of the table.
    void changesKeepOnlyWhatTheyTouched() {
        Watched w(SubtitleFormat::TMPlayer, kTimes + QStringList{"00:00:50:Ala ma kota i psa"});
        {
            SubtitleChangeRecorder recorder(*w.doc);
            // A shift of +2 seconds over all six rows is recorded as a single ShiftRows of -2 over
            // stored rows 0..5. No row needs an exact copy because every component has two digits.
            ShiftTimes(*w.doc, ShiftMode::All, 2, "25.000");
            const SubtitleChange change = recorder.take();
            QCOMPARE(change.edits().size(), size_t(1));
            const auto& shift = std::get<table_edit::ShiftRows>(change.edits().front());
            QCOMPARE(shift.first, 0);
            QCOMPARE(shift.last, 5);
            QCOMPARE(shift.seconds, -2);
            QVERIFY(shift.exact.empty());
        }
        {
            w.doc->setCurrentRow(1);
            // The stored index is taken before the deletion. The recorded edit reinserts the
            // removed line at that stored position.
            const int stored = w.doc->storedIndex(1);
            const SubtitleLine row = *w.doc->currentLine();
            SubtitleChangeRecorder recorder(*w.doc);
            w.doc->deleteCurrentRow();
            const SubtitleChange change = recorder.take();
            QCOMPARE(change.edits().size(), size_t(1));
            const auto& reinsert = std::get<table_edit::InsertRows>(change.edits().front());
            QCOMPARE(reinsert.stored, stored);
            QCOMPARE(reinsert.lines, std::vector<SubtitleLine>{row});
        }
        {
            SubtitleChangeRecorder recorder(*w.doc);
            // With a limit of 10, only "Ala ma kota i psa" is split, into "Ala ma|kota i psa". The
            // change records a SetRows of that one row.
            DivideLongLines(*w.doc, 10);
            SubtitleChange change = recorder.take();
            // Done, a change holds only the way back; undone, only the way forward.
            QCOMPARE(change.edits().size(), size_t(1));
            const auto& back = std::get<table_edit::SetRows>(change.edits().front());
            QCOMPARE(back.rows.size(), size_t(1));
            QCOMPARE(back.rows.front().second.text, QString("Ala ma kota i psa"));
            // After undo the change flips: it now holds the split text to redo with, no longer the
            // original.
            w.doc->undo(change);
            QVERIFY(!change.isDone());
            const auto& forward = std::get<table_edit::SetRows>(change.edits().front());
            QCOMPARE(forward.rows.size(), size_t(1));
            QCOMPARE(forward.rows.front().second.text, QString("Ala ma|kota i psa"));
        }
        {
            // A component stored without its zero does not come back from the reverse shift: kept whole.
            SubtitleDocument doc;
            // A document built without reading a file; rows are appended to it directly.
            doc.buildLineTable(SubtitleFormat::TMPlayer);
            // Hours stored as "0" would come back as "00" from the reverse shift, so this row is
            // kept whole in the exact list.
            doc.appendRow(SubtitleLine::fromTime(u"0", u"00", u"01", "odd"));
            doc.appendRow(SubtitleLine::fromTime(u"00", u"00", u"02", "plain"));
            SubtitleChangeRecorder recorder(doc);
            ShiftTimes(doc, ShiftMode::All, 1, "25.000");
            const auto shift = std::get<table_edit::ShiftRows>(recorder.take().edits().front());
            QCOMPARE(shift.exact.size(), size_t(1));
            QCOMPARE(shift.exact.front().second.text, QString("odd"));
        }
    }

    // A shift that stops at a bad row records the rows it did shift.
    void partialShiftIsRecorded() {
        // "24:00:00" makes the shift throw at stored row 1. Only row 0 was shifted, so the
        // recorded range ends at 0.
        Watched w(SubtitleFormat::TMPlayer, {"00:00:01:a", "24:00:00:x", "00:00:03:c"});
        const SubtitleDocumentState before = w.doc->state();
        SubtitleChangeRecorder recorder(*w.doc);
        QVERIFY_THROWS_EXCEPTION(ConversionError, ShiftTimes(*w.doc, ShiftMode::All, 1, "25.000"));
        SubtitleChange change = recorder.take();
        QCOMPARE(std::get<table_edit::ShiftRows>(change.edits().front()).last, 0);
        w.doc->undo(change);
        // Undoing the partial change brings back the state from before the throw.
        QCOMPARE(w.doc->state(), before);
    }

    // Consecutive edits of one field become one undo step.
    void editsOfOneRowMerge() {
        Watched w(SubtitleFormat::TMPlayer, kTimes);
        const SubtitleDocumentState before = w.doc->state();
        SubtitleChange first;
        for (const char* text : {"n", "no", "now"}) {
            SubtitleChangeRecorder recorder(*w.doc);
            // Each keystroke-like edit of row 0's text is recorded as its own change.
            w.doc->setText(0, text);
            SubtitleChange change = recorder.take();
            // The first change is kept, and each later change of the same field merges into it.
            if (first.isEmpty())
                first = std::move(change);
            else
                QVERIFY(first.mergeWith(change));
        }
        SubtitleChange other;
        {
            SubtitleChangeRecorder recorder(*w.doc);
            w.doc->setText(1, "x");
            other = recorder.take();
        }
        // An edit of another row does not merge.
        QVERIFY(!first.mergeWith(other));
        // Undone newest first: row 1's edit, then the merged row 0 edits.
        w.doc->undo(other);
        w.doc->undo(first);
        QCOMPARE(w.doc->state(), before);
    }

    // The frame rate a conversion made its frames with comes back when the conversion is undone, and
    // the one changed since comes back with the redo.
    void undoingAConversionBringsItsFrameRateBack() {
        Watched w(SubtitleFormat::TMPlayer, kTimes);
        w.doc->setFpsText("25.000");
        // The spy is attached after the initial rate is set, so it counts only changes made by
        // undo and redo.
        QSignalSpy fps(w.doc.get(), &SubtitleDocument::fpsTextChanged);
        SubtitleChangeRecorder recorder(*w.doc);
        ConvertSubtitleFormat(*w.doc, SubtitleFormat::MicroDVD, "25.000", 2);
        SubtitleChange change = recorder.take();
        // Changing the rate after the conversion is what the undo must replace.
        w.doc->setFpsText("30.000");
        w.doc->undo(change);
        QCOMPARE(w.doc->fpsText(), QString("25.000"));
        // The undo changes the rate text once.
        QCOMPARE(fps.count(), 1);
        w.doc->redo(change);
        QCOMPARE(w.doc->fpsText(), QString("25.000"));
        w.doc->setFpsText("30.000");
        w.doc->undo(change);
        QCOMPARE(w.doc->fpsText(), QString("25.000"));
    }

    void stateEqualityCoversTheChangedFlag() {
        Watched w(SubtitleFormat::TMPlayer, kTimes);
        const SubtitleDocumentState before = w.doc->state();
        // The changed flag is part of the state, so setting it alone makes the states differ.
        w.doc->setChanged(true);
        QVERIFY(!(w.doc->state() == before));
        QVERIFY(w.doc->state().changed);
        // Restoring the earlier state clears the flag as well.
        w.doc->restoreState(before);
        QVERIFY(!w.doc->changed());
        QCOMPARE(w.doc->state(), before);
    }
};

SUBTITLE_TEST_CLASS(SubtitleModelTest)
#include "test_subtitle_model.moc"
