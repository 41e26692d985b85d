#pragma once

#include "core/subtitle/subtitle_format.h"
#include "core/subtitle/subtitle_line.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

// What an edit did to a subtitle document, in a form an undo command can keep: the rows it touched and
// the parameters it used, never a copy of the whole table (except for the operations that rewrite the
// whole table, such as a format conversion).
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

// The whole document as far as editing changes it: for undoing the operations that rewrite the table
// (conversion) and for tests that compare a document before and after.
struct SubtitleDocumentState {
    SubtitleFormat format = SubtitleFormat::Unknown;
    TimingNotation notation = TimingNotation::Unknown;
    bool hasTable = false;
    SubtitleFormat tableFormat = SubtitleFormat::Unknown;
    std::vector<SubtitleLine> rows; // stored order; texts are shared, so a copy costs the row array only
    std::optional<SubtitleSort> sort;
    int currentStoredRow = -1;
    QStringList lineBuffer;
    QString fpsText; // the frame rate a conversion read frames and wrote them with
    bool changed = false;
    friend bool operator==(const SubtitleDocumentState&, const SubtitleDocumentState&) = default;
};

// One recorded change. Steps are kept in the order they happened; SubtitleDocument::undo takes them back
// in reverse order and redo does them again. Row positions are stored positions (the order rows were
// read or inserted in), which only inserts and deletes change, so they stay valid for an undo stack
// whose commands are undone and redone in order.
class SubtitleChange {
public:
    // Rows whose values were written (an edit in the fields, a text correction, dividing, joining).
    struct RowEdit {
        int stored = -1;
        SubtitleLine before;
        SubtitleLine after;
    };
    struct EditRows {
        std::vector<RowEdit> rows;
    };
    // A row put in at a stored position (inserting an empty line).
    struct InsertRow {
        int stored = -1;
        SubtitleLine line;
    };
    // A row taken out (deleting, joining); line holds its values for the undo.
    struct RemoveRow {
        int stored = -1;
        SubtitleLine line;
    };
    // A time shift: the stored rows first..last moved later by seconds (time formats, as times of day)
    // or by frames (frame formats). Rows whose old values the reverse shift would not give back (a
    // component '5' stored without its zero, a frame written '0100') keep their old values in exact.
    struct Shift {
        int firstStored = 0;
        int lastStored = -1;
        int seconds = 0;
        int64_t frames = 0;
        std::vector<std::pair<int, SubtitleLine>> exact;
    };
    // The whole document replaced (conversion, reading, a restored state).
    struct Whole {
        SubtitleDocumentState before;
        SubtitleDocumentState after;
    };
    using Step = std::variant<EditRows, InsertRow, RemoveRow, Shift, Whole>;

    bool isEmpty() const { return steps_.empty(); }
    const std::vector<Step>& steps() const { return steps_; }
    // The current row (stored position) before and after the change; -1 for none.
    int currentBefore() const { return currentBefore_; }
    int currentAfter() const { return currentAfter_; }
    // The change set the document's changed flag (dictionary clean-up, spelling check).
    bool setsChanged() const { return setsChanged_; }

    // The memory the change holds beyond what the document and other changes share with it: its
    // rows (a whole state's row arrays and line buffer) and the texts only it keeps. An estimate, for
    // bounding an undo stack.
    qint64 memoryBytes() const;

    // Takes a later change of the same single row into this one (consecutive edits of one field, for
    // QUndoCommand::mergeWith): true when both are one edit of the same stored row.
    bool mergeWith(const SubtitleChange& later);

private:
    friend class SubtitleDocument;
    std::vector<Step> steps_;
    int currentBefore_ = -1;
    int currentAfter_ = -1;
    bool setsChanged_ = false;
    bool wholeOpen_ = false; // the last step is a Whole whose after is not taken yet
};

} // namespace vantrel
