#pragma once

#include "core/subtitle/subtitle_format.h"
#include "core/subtitle/subtitle_line.h"
#include "core/subtitle/subtitle_table.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// What an edit did to a subtitle document, in a form an undo command can keep: the rows it touched and
// the parameters it used, never a copy of the whole table (except for the operations that rewrite the
// whole table, such as a format conversion).
namespace vantrel {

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

// One recorded change: the edits that take the document back to where it stood before (once undone, the
// edits that do it again), in the order they are to be applied. SubtitleDocument::undo and redo apply
// them and keep what applying returned, so a change always holds the way to the other state and never
// both. Row positions are stored positions, which only inserts, deletes and moves change, so they stay
// valid for an undo stack whose commands are undone and redone in order.
class SubtitleChange {
public:
    bool isEmpty() const { return edits_.empty(); }
    const std::vector<TableEdit>& edits() const { return edits_; }
    // True while the change is done (its edits take it back), false once it was undone.
    bool isDone() const { return done_; }
    // The current row (stored position) before and after the change; -1 for none.
    int currentBefore() const { return currentBefore_; }
    int currentAfter() const { return currentAfter_; }
    // The change set the document's changed flag (dictionary clean-up, spelling check).
    bool setsChanged() const { return setsChanged_; }

    // The memory the change holds beyond what the document and other changes share with it. An
    // estimate, for bounding an undo stack.
    qint64 memoryBytes() const;

    // Takes a later change of the same single row into this one (consecutive edits of one field, for
    // QUndoCommand::mergeWith): true when both are done edits of the same one stored row.
    bool mergeWith(const SubtitleChange& later);

private:
    friend class SubtitleDocument;
    std::vector<TableEdit> edits_;
    bool done_ = true;
    int currentBefore_ = -1;
    int currentAfter_ = -1;
    bool setsChanged_ = false;
};

} // namespace vantrel
