#pragma once

#include "core/subtitle/subtitle_format.h"
#include "core/subtitle/subtitle_line.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// The rows of an open subtitle file and the few edits that change them. Every edit is a value
// (TableEdit); applying one returns the edit that takes it back, so whoever applies edits can keep
// their inverses and nothing that changes the table goes unrecorded. Rows are addressed by stored
// position (the order they were read or inserted in); the view order follows the active sort.
namespace vantrel {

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

// Everything a table holds: what a conversion, reading or a new table replaces at once.
struct SubtitleTableContent {
    SubtitleFormat format = SubtitleFormat::Unknown;
    TimingNotation notation = TimingNotation::Unknown;
    bool hasTable = false;
    SubtitleFormat tableFormat = SubtitleFormat::Unknown;
    std::vector<SubtitleLine> rows; // stored order
    std::optional<SubtitleSort> sort;
    QStringList lineBuffer;
};

namespace table_edit {

// Rows written with new values (a field edited, a text corrected); the same row may appear twice, the
// later value wins.
struct SetRows {
    std::vector<std::pair<int, SubtitleLine>> rows; // stored position, new values
};
// The chosen format and notation.
struct SetFormat {
    SubtitleFormat format = SubtitleFormat::Unknown;
    TimingNotation notation = TimingNotation::Unknown;
};
// Rows put in at stored positions stored, stored + 1, …
struct InsertRows {
    int stored = 0;
    std::vector<SubtitleLine> lines;
};
// The stored rows stored … stored + count - 1 taken out.
struct RemoveRows {
    int stored = 0;
    int count = 0;
};
// The stored rows from … from + count - 1 moved so that the first of them stands at stored position to.
struct MoveRows {
    int from = 0;
    int count = 0;
    int to = 0;
};
// The stored rows first … last moved later by seconds (time formats, as times of day) or by frames
// (frame formats). A row listed in exact takes that value instead: the rows whose old values the
// reverse shift would not give back (a component '5' stored without its zero, a frame written '0100').
struct ShiftRows {
    int first = 0;
    int last = -1;
    int seconds = 0;
    int64_t frames = 0;
    std::vector<std::pair<int, SubtitleLine>> exact; // ascending stored positions
};
// The whole content replaced. fpsText, when set, is the frame rate the rows' frames were made with; the
// document puts it back with a conversion taken back (the table does not keep it).
struct ReplaceAll {
    SubtitleTableContent content;
    std::optional<QString> fpsText;
};

} // namespace table_edit

using TableEdit =
    std::variant<table_edit::SetRows, table_edit::SetFormat, table_edit::InsertRows, table_edit::RemoveRows,
                 table_edit::MoveRows, table_edit::ShiftRows, table_edit::ReplaceAll>;

// An edit that changes nothing (no rows to write, insert, remove, move or shift).
bool IsEmptyTableEdit(const TableEdit& edit);

// The memory an edit holds beyond what the table shares with it (texts are shared until written). An
// estimate, for bounding an undo stack.
qint64 TableEditBytes(const TableEdit& edit);

// What a table tells whoever shows it, before and after each change (view positions). The table itself
// keeps no cursor: an observer moves its own with the rows, as a model moves its persistent indexes.
class SubtitleTableObserver {
public:
    virtual void rowAboutToBeInserted(int view) = 0;
    virtual void rowInserted(int view) = 0;
    virtual void rowAboutToBeRemoved(int view) = 0;
    virtual void rowRemoved(int view) = 0;
    virtual void rowsChanged(int firstView, int lastView) = 0;
    // A new view order; storedAfter maps a stored position before the change to the one after it.
    virtual void orderAboutToChange() = 0;
    virtual void orderChanged(const std::function<int(int)>& storedAfter) = 0;
    virtual void contentAboutToBeReplaced() = 0;
    virtual void contentReplaced() = 0;

protected:
    ~SubtitleTableObserver() = default;
};

class SubtitleTable {
public:
    explicit SubtitleTable(SubtitleTableObserver* observer = nullptr) : observer_(observer) {}
    SubtitleTable(const SubtitleTable&) = delete;
    SubtitleTable& operator=(const SubtitleTable&) = delete;

    // Applies edit and returns its inverse. Positions outside the table are clamped (inserts) or skipped
    // (writes). For a shift, eachRow runs after every row; when a row cannot be shifted and failure is
    // given, the edit ends there, the inverse covers the rows shifted before it and the error is put in
    // *failure (without failure it is thrown, and the rows before stay shifted).
    TableEdit apply(TableEdit edit, const std::function<void()>& eachRow = {},
                    std::exception_ptr* failure = nullptr);

    SubtitleFormat format() const { return content_.format; }
    TimingNotation notation() const { return content_.notation; }
    bool hasTable() const { return content_.hasTable; }
    SubtitleFormat tableFormat() const { return content_.tableFormat; }
    const SubtitleTableContent& content() const { return content_; }

    int rowCount() const { return static_cast<int>(content_.rows.size()); }
    const SubtitleLine& line(int viewRow) const {
        return content_.rows[static_cast<size_t>(view_[static_cast<size_t>(viewRow)])];
    }
    int storedIndex(int viewRow) const;
    int viewIndexOfStored(int storedRow) const;
    const SubtitleLine& storedLine(int storedRow) const {
        return content_.rows[static_cast<size_t>(storedRow)];
    }
    const std::vector<SubtitleLine>& storedLines() const { return content_.rows; }
    // Stored positions in view order.
    const std::vector<int>& viewOrder() const { return view_; }

    // The line buffer is the file's text before the rows take it over; it changes with the content only.
    const QStringList& lineBuffer() const { return content_.lineBuffer; }
    void setLineBuffer(QStringList lines) { content_.lineBuffer = std::move(lines); }
    QStringList takeLineBuffer() { return std::exchange(content_.lineBuffer, QStringList()); }

    // The sort is a way of looking at the rows, no edit of them: it is set directly.
    std::optional<SubtitleSort> sort() const { return content_.sort; }
    void setSort(const std::optional<SubtitleSort>& sort);

private:
    TableEdit setRows(table_edit::SetRows&& edit);
    TableEdit setFormat(const table_edit::SetFormat& edit);
    TableEdit insertRows(table_edit::InsertRows&& edit);
    TableEdit removeRows(const table_edit::RemoveRows& edit);
    TableEdit moveRows(const table_edit::MoveRows& edit);
    TableEdit shiftRows(table_edit::ShiftRows&& edit, const std::function<void()>& eachRow,
                        std::exception_ptr* failure);
    TableEdit replaceAll(table_edit::ReplaceAll&& edit);

    int compareKeys(const SubtitleLine& a, const SubtitleLine& b) const;
    bool lessThan(int a, int b) const;
    void rebuildView();
    void rebuildViewOf();
    void moveInView(int stored);
    // Runs change and puts the view in its new order, announced as one change of order. onlyStored names
    // the one row whose keys changed (-1: any), which then only moves to its place.
    void reorder(const std::function<void()>& change, int onlyStored = -1,
                 const std::function<int(int)>& storedAfter = {});
    void insertAt(int stored, SubtitleLine line);
    SubtitleLine removeAt(int stored);
    void notifyChanged(int firstStored, int lastStored);

    SubtitleTableObserver* observer_ = nullptr;
    SubtitleTableContent content_;
    std::vector<int> view_;   // view position -> stored index
    std::vector<int> viewOf_; // stored index -> view position
};

} // namespace vantrel
