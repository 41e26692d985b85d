#pragma once

#include "core/platform/safe_file.h"
#include "core/subtitle/editor_session.h"
#include "core/subtitle/subtitle_change.h"
#include "core/subtitle/subtitle_format.h"
#include "core/subtitle/subtitle_line.h"
#include "core/subtitle/subtitle_table.h"
#include "core/util/encodings.h"

#include <QModelIndexList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The open subtitle file: its text lines as loaded (the line buffer) and its line table, one row per
// subtitle. Rows are kept in stored order; every row position in this interface is a position in view
// order (the order of the active sort) unless a name says "stored".
//
// The document is the façade an editor works through: it holds the table (SubtitleTable: the rows, the
// format, the sort) and the editor's session (EditorSession: the cursor, the last search, the frame
// rate), and every change of the rows is one of the table's edits, applied in one place (apply) that keeps
// the edit's inverse while a recording is open. Nothing else writes the table, so no edit can escape
// undo.
//
// Views. The document owns its table model (model()), a QAbstractTableModel that hears of every change
// before and after it happens: inserted and removed rows one by one, changed rows as one dataChanged
// over the range (all columns), a new view order (sorting, an edited row that moves) as one layout change
// that carries the persistent indexes along, and a long run (reading, conversion, a shift of every row)
// as one reset. A window binds a QTableView to it and never copies rows.
//
// Undo. An editor records what an operation did and keeps it on a QUndoStack:
//
//     SubtitleChangeRecorder recorder(document);
//     try { ShiftTimes(document, ...); } catch (...) { push(recorder.take()); throw; }
//     undoStack.push(new SubtitleEditCommand(document, recorder.take()));
//
// The recorded SubtitleChange holds the inverses of the edits made, which are only what the edit touched:
// a shift its parameters and stored range, a delete the removed row, a conversion the content before.
// document.undo(change) applies them and keeps their inverses, which document.redo(change) applies in
// turn; both put the cursor back where it stood before or after. Sorting and cursor moves are not
// recorded (they are no undo steps).
namespace vantrel {

// Subtitle files larger than this are refused: real ones are far smaller, and a file is held in memory
// as its rows.
inline constexpr qint64 kMaxSubtitleFileBytes = 64 * 1024 * 1024;
// %1 the file, %2 its size and %3 the limit in MB.
inline const QString kSubtitleFileTooLarge =
    QStringLiteral("Plik %1 ma %2 MB; pliki napisów większe niż %3 MB nie są otwierane.");

class SubtitleTableModel;

// Hooks a long operation uses: yield lets the window process its messages (the UI throttles it);
// askYesNo puts a question (Polish text, to be passed through the message lookup) and returns true for
// Yes. Unset hooks mean: no yielding, and every question answered Yes.
struct SubtitleCallbacks {
    std::function<void()> yield;
    std::function<bool(const QString& question)> askYesNo;

    void doYield() const {
        if (yield)
            yield();
    }
    bool ask(const QString& question) const { return askYesNo ? askYesNo(question) : true; }
};

class SubtitleDocument : public QObject, private SubtitleTableObserver {
    Q_OBJECT
public:
    explicit SubtitleDocument(QObject* parent = nullptr);
    ~SubtitleDocument() override;

    // The table model of the grid; owned by the document, lives as long as it does.
    SubtitleTableModel* model() const { return model_; }
    const SubtitleTable& table() const { return table_; }
    const EditorSession& session() const { return session_; }

    // --- the file ---
    QString path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    TextEncoding encoding() const { return encoding_; }
    bool hasBom() const { return bom_; }
    void setEncoding(TextEncoding encoding, bool bom);
    // Bytes of the loaded file that were no text in its encoding; they stand as U+FFFD in the lines.
    qsizetype invalidBytes() const { return invalidBytes_; }
    void setInvalidBytes(qsizetype count) { invalidBytes_ = count; }
    // The file as this document last read or wrote it (unknown for a document that has neither), and
    // whether another program changed or removed it since.
    const FileIdentity& fileIdentity() const { return fileIdentity_; }
    void setFileIdentity(const FileIdentity& identity) { fileIdentity_ = identity; }
    FileChange fileChangeOnDisk() const { return CompareFileIdentity(path_, fileIdentity_); }
    // Reads the file into the line buffer and keeps its encoding; sets the path. Throws Error when the
    // file cannot be read or is larger than kMaxSubtitleFileBytes (the document is then unchanged). Does
    // not detect or build anything.
    void loadFile(const QString& path);

    // The text lines as loaded (or as the writer made them). Reading the table takes them over, so after
    // a file was read into rows the buffer is empty until the writer fills it again. The buffer is no
    // undo step by itself: it goes back with the content that an edit replacing it restores.
    const QStringList& lineBuffer() const { return table_.lineBuffer(); }
    void setLineBuffer(const QStringList& lines) { table_.setLineBuffer(lines); }
    void setLineBuffer(QStringList&& lines) { table_.setLineBuffer(std::move(lines)); }
    QStringList takeLineBuffer() { return table_.takeLineBuffer(); }

    // --- format ---
    SubtitleFormat format() const { return table_.format(); }
    TimingNotation notation() const { return table_.notation(); }
    // Choosing a format from the list: sets the notation from the format, except that format 0 leaves
    // the notation as it was.
    void setFormat(SubtitleFormat format);
    void setFormatAndNotation(SubtitleFormat format, TimingNotation notation);
    // Runs the detector over the line buffer and takes its format and notation.
    SubtitleFormat detectFormat();

    // The frame-rate field's text ("25.000").
    QString fpsText() const { return session_.fpsText; }
    // Set by the frame-rate field; restoring a state (undoing a conversion) sets it back and says so.
    void setFpsText(const QString& text) { session_.fpsText = text; }

    // --- the table ---
    // Discards the previous table and creates an empty one for format with the ascending start sort.
    // False, and no table, for format 0.
    bool buildLineTable(SubtitleFormat format);
    void discardTable();
    bool hasTable() const { return table_.hasTable(); }
    SubtitleFormat tableFormat() const { return table_.tableFormat(); }
    std::vector<SubtitleColumn> columns() const { return SubtitleColumns(table_.tableFormat()); }

    int rowCount() const { return table_.rowCount(); }
    const SubtitleLine& line(int viewRow) const { return table_.line(viewRow); }
    int storedIndex(int viewRow) const { return table_.storedIndex(viewRow); }
    int viewIndexOfStored(int storedRow) const { return table_.viewIndexOfStored(storedRow); }
    const SubtitleLine& storedLine(int storedRow) const { return table_.storedLine(storedRow); }
    const std::vector<SubtitleLine>& storedLines() const { return table_.storedLines(); }

    // Display texts of the grid: the whole start (H:M:S or "start / end" frames) and the PowerDivX end.
    QString displayStart(int viewRow) const;
    QString displayEnd(int viewRow) const;

    // --- the cursor (view order; -1 when there are no rows) ---
    int currentRow() const { return session_.currentRow; }
    void setCurrentRow(int viewRow);
    // 1-based position of the current row, 0 without rows.
    int rowNumber() const { return session_.currentRow + 1; }
    const SubtitleLine* currentLine() const;
    bool first();
    bool last();
    bool next();     // false when already on the last row
    bool previous(); // false when already on the first row
    bool isFirst() const { return session_.currentRow == 0; }
    bool isLast() const { return session_.currentRow >= 0 && session_.currentRow == rowCount() - 1; }
    // "row number / row count" as the counter label shows it ("0 / 0" without rows).
    QString counterText() const;

    // --- row operations ---
    // Applies one of the table's edits (the primitive every operation below is made of) and returns its
    // inverse; the cursor stays on its row where the row stays.
    TableEdit apply(TableEdit edit);
    // Appends at the end of stored order; the row shows at its place in view order.
    void appendRow(const SubtitleLine& line);
    void appendRows(std::vector<SubtitleLine>&& lines); // one reset for many rows (readers)
    // Inserts before the current row in stored order (at the end when there is none); the new row
    // becomes current. Returns its view position.
    int insertRowBeforeCurrent(const SubtitleLine& line);
    // Inserts at a stored position (0..rowCount()); the cursor stays on its row. Returns the view position.
    int insertStoredRow(int storedRow, const SubtitleLine& line);
    // Puts values into the current row and posts them: the row moves to its place in view order and
    // stays current.
    void setCurrentLine(const SubtitleLine& line);
    // Writes a row's values (a text correction, for example); the row may move in view order.
    void setLine(int viewRow, const SubtitleLine& line);
    void setText(int viewRow, const QString& text);
    // Writes consecutive rows from firstViewRow on with one notification: one dataChanged over the range,
    // or one layout change when a sort key changed under an active sort. Rows past the end are ignored.
    void setLines(int firstViewRow, std::vector<SubtitleLine>&& lines);
    // Writes rows by stored position with one notification, as setLines does.
    void setStoredLines(std::vector<std::pair<int, SubtitleLine>>&& lines);
    // Writes the texts of many rows (view position, text) with one dataChanged over the rows written;
    // positions outside the table are ignored.
    void setTexts(const std::vector<std::pair<int, QString>>& texts);
    // Shifts the stored rows firstStored..lastStored in place by seconds (time formats) or frames (frame
    // formats), as one edit with one notification; eachRow runs after every row. When a row cannot be
    // shifted, the rows before stay shifted (and recorded) and the error is passed on.
    void shiftStoredRows(int firstStored, int lastStored, int seconds, int64_t frames,
                         const std::function<void()>& eachRow = {});
    // Takes every row out (view order), leaving the table empty; for operations that rebuild the table
    // from the rows (conversion), which then release each old row as its new form is made.
    std::vector<SubtitleLine> takeRowsInViewOrder();
    // Deletes the current row; the cursor moves to the row after it, or to the new last row.
    void deleteCurrentRow();
    void deleteRow(int viewRow);

    // --- sort ---
    // The active sort; nullopt while the sort is switched off (view order = stored order).
    std::optional<SubtitleSort> sort() const { return table_.sort(); }
    void setSort(const std::optional<SubtitleSort>& sort);
    // Switches the sort off and returns the sort that was active, for restoreSort.
    std::optional<SubtitleSort> switchSortOff();
    // Puts a remembered sort back; the cursor stays on the same stored row.
    void restoreSort(const std::optional<SubtitleSort>& sort);
    // A click on the title of the grid column (index into columns()): ascending by that column, or
    // descending by start when an earlier click made it the ascending sort column (the first click on a
    // new table sorts ascending, even by the start it is already sorted by). False when nothing happened.
    bool sortByColumnTitle(int column);

    // Remembering a row number and moving back to it (clamped to the rows there are).
    void rememberRow() { session_.rememberedRow = session_.currentRow; }
    void returnToRememberedRow();

    // The row number the previous search ended on (FindInText); -1 for a new table.
    int lastFindRow() const { return session_.lastFindRow; }
    void setLastFindRow(int viewRow) { session_.lastFindRow = viewRow; }

    // --- flags ---
    bool changed() const { return changed_; }
    void setChanged(bool changed);
    bool stopPressed() const { return stopPressed_; }
    void setStopPressed(bool pressed) { stopPressed_ = pressed; }

    // --- long runs ---
    // While a batch is open the model announces nothing row by row; closing the outermost batch is one
    // reset. Long runs (reading, conversion, a shift of every row) open one.
    void beginBatch();
    void endBatch();
    bool inBatch() const { return batchDepth_ > 0; }

    // --- undo support ---
    SubtitleDocumentState state() const;
    void restoreState(const SubtitleDocumentState& state);
    // Recording: the inverse of every edit between beginRecording and takeRecording is kept in one
    // SubtitleChange (nested recordings share the outermost one; takeRecording of an inner one returns an
    // empty change).
    void beginRecording();
    SubtitleChange takeRecording();
    bool recording() const { return recordDepth_ > 0; }
    // Takes a done change back, or does an undone one again; the change then holds the way back. Nothing
    // happens to a change already in that state. The changed flag is set again when the change had set it
    // (the document then differs from what was last saved either way).
    void undo(SubtitleChange& change);
    void redo(SubtitleChange& change);

signals:
    void currentRowChanged(int viewRow);
    void formatChanged(vantrel::SubtitleFormat format, vantrel::TimingNotation notation);
    void changedFlagChanged(bool changed);
    void fpsTextChanged(const QString& fpsText);

private:
    friend class SubtitleTableModel;

    void updateCurrent(int viewRow);
    void flip(SubtitleChange& change);
    // The table's notifications: the model hears them (nothing while a batch is open), the cursor moves
    // with its row.
    void rowAboutToBeInserted(int view) override;
    void rowInserted(int view) override;
    void rowAboutToBeRemoved(int view) override;
    void rowRemoved(int view) override;
    void rowsChanged(int firstView, int lastView) override;
    void orderAboutToChange() override;
    void orderChanged(const std::function<int(int)>& storedAfter) override;
    void contentAboutToBeReplaced() override;
    void contentReplaced() override;
    // Applies edit and keeps its inverse in the open recording; every change of the table passes here.
    void edit(TableEdit edit, const std::function<void()>& eachRow = {});
    TableEdit applyEdit(TableEdit edit, const std::function<void()>& eachRow = {});
    // Keeps an edit's inverse in the open recording (an edit that changed nothing leaves no trace).
    void record(TableEdit inverse);
    void writeStoredRows(std::vector<std::pair<int, SubtitleLine>>&& rows);
    SubtitleTableContent contentWith(bool hasTable, SubtitleFormat tableFormat) const;

    SubtitleTableModel* model_ = nullptr;
    SubtitleTable table_;
    EditorSession session_;

    QString path_;
    TextEncoding encoding_ = TextEncoding::Windows1250;
    bool bom_ = false;
    qsizetype invalidBytes_ = 0;
    FileIdentity fileIdentity_;

    bool changed_ = false;
    bool stopPressed_ = false;

    int batchDepth_ = 0;
    int recordDepth_ = 0;
    bool replaying_ = false;
    SubtitleChange record_;

    // Held across a change of order or content: the stored rows of the persistent indexes and the cursor.
    QModelIndexList persistentBefore_;
    std::vector<int> persistentStored_;
    int currentStoredBefore_ = -1;
};

// Records the changes made to a document while it lives (see SubtitleDocument).
class SubtitleChangeRecorder {
public:
    explicit SubtitleChangeRecorder(SubtitleDocument& document) : document_(document) {
        document_.beginRecording();
    }
    ~SubtitleChangeRecorder() {
        if (!taken_)
            document_.takeRecording();
    }
    SubtitleChangeRecorder(const SubtitleChangeRecorder&) = delete;
    SubtitleChangeRecorder& operator=(const SubtitleChangeRecorder&) = delete;
    SubtitleChange take() {
        taken_ = true;
        return document_.takeRecording();
    }

private:
    SubtitleDocument& document_;
    bool taken_ = false;
};

// Keeps a batch open while it lives (see SubtitleDocument::beginBatch).
class SubtitleBatch {
public:
    explicit SubtitleBatch(SubtitleDocument& document) : document_(document) { document_.beginBatch(); }
    ~SubtitleBatch() { document_.endBatch(); }
    SubtitleBatch(const SubtitleBatch&) = delete;
    SubtitleBatch& operator=(const SubtitleBatch&) = delete;

private:
    SubtitleDocument& document_;
};

} // namespace vantrel
