#pragma once

#include "core/util/encodings.h"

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
namespace vantrel {

// Index into the editor's format list; the values are stored in NFO files and settings by index.
enum class SubtitleFormat : int {
    Unknown = 0,
    TMPlayer = 1,
    MicroDVD = 2,
    DKS = 3,
    PowerDivX = 4,
    MediaPlayer2 = 5,
};

enum class TimingNotation : int {
    Time = 0,
    Frame = 1,
    Unknown = 2,
};

constexpr int kSubtitleFormatCount = 6;

// The list text of a format ("Nieznany", "TMPlayer", ... "MediaPlayer 2"); never translated.
QString SubtitleFormatName(SubtitleFormat format);
// All six list texts in index order.
QStringList SubtitleFormatNames();
// The format whose list text is name (exact, or ignoring case and spaces); nullopt otherwise.
std::optional<SubtitleFormat> SubtitleFormatFromName(const QString& name);
// Time for TMPlayer, DKS, PowerDivX; Frame for MicroDVD, MediaPlayer 2; Unknown for format 0.
TimingNotation NotationOfFormat(SubtitleFormat format);
bool IsFrameFormat(SubtitleFormat format);
// The label text of a notation: "Zapis czasowy.", "Zapis ramkowy." or "Zapis nieznany." (untranslated).
QString NotationText(TimingNotation notation);

// A text of exactly one character gets a "0" in front; any other text is returned unchanged.
QString PadTwoDigits(const QString& text);
// Removes one leading "0" and reads the rest as a decimal integer; throws ConversionError when the text
// is empty or not a number.
int32_t ParseTimeComponent(const QString& text);

// What a column of the line table holds.
enum class SubtitleColumn {
    StartHours,
    StartMinutes,
    StartSeconds,
    EndHours,
    EndMinutes,
    EndSeconds,
    StartFrame,
    EndFrame,
    Text,
};

// The columns of a format's table in order (empty for format 0); the text column is always last.
std::vector<SubtitleColumn> SubtitleColumns(SubtitleFormat format);
// The column titles, which are also the grid's titles ("H:M:S", "M", "S", "H:M:S ", ..., "Text").
QStringList SubtitleColumnTitles(SubtitleFormat format);

// One row of the line table. Which members are used depends on the format: TMPlayer and DKS use the
// three start components and the text, PowerDivX also the end components, MicroDVD and MediaPlayer 2 the
// two frames and the text. Values are held as stored: components cut to two characters, frames padded
// to 15 characters (use the setters or StoreComponent/StoreFrame to keep that true).
struct SubtitleLine {
    QString startHours;
    QString startMinutes;
    QString startSeconds;
    QString endHours;
    QString endMinutes;
    QString endSeconds;
    QString startFrame;
    QString endFrame;
    QString text;

    QString value(SubtitleColumn column) const;
    // Stores value with the column's kind applied (a component cut to two characters, a frame padded
    // to 15). The caller applies PadTwoDigits where a value comes in through it.
    void setValue(SubtitleColumn column, const QString& value);

    friend bool operator==(const SubtitleLine&, const SubtitleLine&) = default;
};

// A time component as the table stores it: at most two characters.
QString StoreComponent(const QString& value);
// A frame as the table stores it: padded on the left with spaces to 15 characters.
QString StoreFrame(const QString& value);

// The order of rows in view.
enum class SubtitleSortKey {
    Start, // time formats: hours, minutes, seconds as text; frame formats: start frame
    End,   // PowerDivX end column: end hours, minutes, seconds
};

struct SubtitleSort {
    SubtitleSortKey key = SubtitleSortKey::Start;
    bool descending = false; // only used with the start key (then frames: start frame, then end frame)
    friend bool operator==(const SubtitleSort&, const SubtitleSort&) = default;
};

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

// Everything an undo step needs to put a document back as it was.
struct SubtitleDocumentState {
    SubtitleFormat format = SubtitleFormat::Unknown;
    TimingNotation notation = TimingNotation::Unknown;
    bool hasTable = false;
    SubtitleFormat tableFormat = SubtitleFormat::Unknown;
    std::vector<SubtitleLine> rows; // stored order
    std::optional<SubtitleSort> sort;
    int currentStoredRow = -1;
    QStringList lineBuffer;
};

class SubtitleDocument : public QObject {
    Q_OBJECT
public:
    explicit SubtitleDocument(QObject* parent = nullptr);
    ~SubtitleDocument() override;

    // --- the file ---
    QString path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    TextEncoding encoding() const { return encoding_; }
    bool hasBom() const { return bom_; }
    void setEncoding(TextEncoding encoding, bool bom);
    // Reads the file into the line buffer and keeps its encoding; sets the path. Throws Error when the
    // file cannot be read (the document is then unchanged). Does not detect or build anything.
    void loadFile(const QString& path);

    const QStringList& lineBuffer() const { return lineBuffer_; }
    void setLineBuffer(const QStringList& lines) { lineBuffer_ = lines; }
    void setLineBuffer(QStringList&& lines) { lineBuffer_ = std::move(lines); }

    // --- format ---
    SubtitleFormat format() const { return format_; }
    TimingNotation notation() const { return notation_; }
    // Choosing a format from the list: sets the notation from the format, except that format 0 leaves
    // the notation as it was.
    void setFormat(SubtitleFormat format);
    void setFormatAndNotation(SubtitleFormat format, TimingNotation notation);
    // Runs the detector over the line buffer and takes its format and notation.
    SubtitleFormat detectFormat();

    // The frame-rate field's text ("25.000").
    QString fpsText() const { return fpsText_; }
    void setFpsText(const QString& text) { fpsText_ = text; }

    // --- the table ---
    // Discards the previous table and creates an empty one for format with the ascending start sort.
    // False, and no table, for format 0.
    bool buildLineTable(SubtitleFormat format);
    void discardTable();
    bool hasTable() const { return hasTable_; }
    SubtitleFormat tableFormat() const { return tableFormat_; }
    std::vector<SubtitleColumn> columns() const { return SubtitleColumns(tableFormat_); }

    int rowCount() const { return static_cast<int>(rows_.size()); }
    const SubtitleLine& line(int viewRow) const;
    int storedIndex(int viewRow) const;
    int viewIndexOfStored(int storedRow) const;
    const SubtitleLine& storedLine(int storedRow) const { return rows_[static_cast<size_t>(storedRow)]; }
    const std::vector<SubtitleLine>& storedLines() const { return rows_; }

    // Display texts of the grid: the whole start (H:M:S or "start / end" frames) and the PowerDivX end.
    QString displayStart(int viewRow) const;
    QString displayEnd(int viewRow) const;

    // --- the cursor (view order; -1 when there are no rows) ---
    int currentRow() const { return current_; }
    void setCurrentRow(int viewRow);
    // 1-based position of the current row, 0 without rows.
    int rowNumber() const { return current_ + 1; }
    const SubtitleLine* currentLine() const;
    bool first();
    bool last();
    bool next();     // false when already on the last row
    bool previous(); // false when already on the first row
    bool isFirst() const { return current_ == 0; }
    bool isLast() const { return current_ >= 0 && current_ == rowCount() - 1; }
    // "row number / row count" as the counter label shows it ("0 / 0" without rows).
    QString counterText() const;

    // --- row operations ---
    void appendRow(const SubtitleLine& line);
    void appendRows(std::vector<SubtitleLine>&& lines); // one reset for many rows (readers)
    // Inserts before the current row in stored order (at the end when there is none); the new row
    // becomes current. Returns its view position.
    int insertRowBeforeCurrent(const SubtitleLine& line);
    // Puts values into the current row and posts them: the row moves to its place in view order and
    // stays current.
    void setCurrentLine(const SubtitleLine& line);
    // Writes a row's values (a text correction, for example); the row may move in view order.
    void setLine(int viewRow, const SubtitleLine& line);
    void setText(int viewRow, const QString& text);
    // Writes consecutive rows from firstViewRow on with one notification: rowsChanged over the range,
    // or one reorder when a sort key changed under an active sort. Rows past the end are ignored.
    void setLines(int firstViewRow, std::vector<SubtitleLine>&& lines);
    // Writes the texts of many rows (view position, text) with one rowsChanged over the rows written;
    // positions outside the table are ignored.
    void setTexts(const std::vector<std::pair<int, QString>>& texts);
    // Deletes the current row; the cursor moves to the row after it, or to the new last row.
    void deleteCurrentRow();
    void deleteRow(int viewRow);

    // --- sort ---
    // The active sort; nullopt while the sort is switched off (view order = stored order).
    std::optional<SubtitleSort> sort() const { return sort_; }
    void setSort(const std::optional<SubtitleSort>& sort);
    // Switches the sort off and returns the sort that was active, for restoreSort.
    std::optional<SubtitleSort> switchSortOff();
    // Puts a remembered sort back; the cursor stays on the same stored row.
    void restoreSort(const std::optional<SubtitleSort>& sort);
    // A click on the title of the grid column (index into columns()): ascending by that column, or
    // descending by start when it already is the ascending sort column. False when nothing happened.
    bool sortByColumnTitle(int column);

    // Remembering a row number and moving back to it (clamped to the rows there are).
    void rememberRow() { rememberedRow_ = current_; }
    void returnToRememberedRow();

    // The row number the previous search ended on (FindInText); -1 for a new table.
    int lastFindRow() const { return lastFindRow_; }
    void setLastFindRow(int viewRow) { lastFindRow_ = viewRow; }

    // --- flags ---
    bool changed() const { return changed_; }
    void setChanged(bool changed);
    bool stopPressed() const { return stopPressed_; }
    void setStopPressed(bool pressed) { stopPressed_ = pressed; }

    // --- undo support ---
    SubtitleDocumentState state() const;
    void restoreState(const SubtitleDocumentState& state);

signals:
    // The whole table changed (built, read, converted, restored).
    void rowsReset();
    void rowsInserted(int firstViewRow, int lastViewRow);
    void rowsRemoved(int firstViewRow, int lastViewRow);
    void rowsChanged(int firstViewRow, int lastViewRow);
    // The view order changed (a sort, or a row moved by an edit): rows are the same, positions not.
    void rowsReordered();
    void currentRowChanged(int viewRow);
    void formatChanged(vantrel::SubtitleFormat format, vantrel::TimingNotation notation);
    void changedFlagChanged(bool changed);

private:
    void rebuildView();
    void moveCurrentToStored(int storedRow);
    bool lessThan(int a, int b) const;

    QString path_;
    TextEncoding encoding_ = TextEncoding::Windows1250;
    bool bom_ = false;
    QStringList lineBuffer_;
    SubtitleFormat format_ = SubtitleFormat::Unknown;
    TimingNotation notation_ = TimingNotation::Unknown;
    QString fpsText_ = QStringLiteral("25.000");

    bool hasTable_ = false;
    SubtitleFormat tableFormat_ = SubtitleFormat::Unknown;
    std::vector<SubtitleLine> rows_; // stored order
    std::vector<int> view_;          // view position -> stored index
    std::vector<int> viewOf_;        // stored index -> view position
    std::optional<SubtitleSort> sort_;
    int current_ = -1;
    int rememberedRow_ = -1;
    int lastFindRow_ = -1;

    bool changed_ = false;
    bool stopPressed_ = false;
};

} // namespace vantrel
