/*
 * Wraps each recorded document change in a QUndoCommand and keeps a memory-bounded undo stack for
 * one document. record runs an edit inside a SubtitleChangeRecorder, then pushes the captured
 * change; QUndoStack merges it into the previous command when both share an id. keepWithinLimit
 * then drops the oldest steps, raising floor_, until the kept steps fit the limit. followStack,
 * tied to the stack's index and clean signals, sets the document's changed flag from the commands
 * that lie between the clean index and the current one.
 */
#include "ui/editor/editor_undo.h"

#include <algorithm>
#include <utility>

namespace vantrel {

SubtitleEditCommand::SubtitleEditCommand(SubtitleDocument& document, SubtitleChange change,
                                         const QString& text, int mergeId)
    : QUndoCommand(text), document_(document), change_(std::move(change)), mergeId_(mergeId),
      setsChanged_(change_.setsChanged()), bytes_(change_.memoryBytes()) {}

void SubtitleEditCommand::undo() {
    if (!dropped_)
        document_.undo(change_);
}

void SubtitleEditCommand::redo() {
    // A change comes to the stack done; redo() then has nothing to apply (QUndoStack::push calls it).
    if (!dropped_ && !change_.isDone())
        document_.redo(change_);
}

bool SubtitleEditCommand::mergeWith(const QUndoCommand* other) {
    // QUndoStack offers mergeWith only a newer command whose id() equals this one's, so other is
    // taken as a SubtitleEditCommand.
    const auto* later = static_cast<const SubtitleEditCommand*>(other);
    if (dropped_ || later->mergeId_ != mergeId_ || &later->document_ != &document_ ||
        !change_.mergeWith(later->change_))
        return false;
    setsChanged_ = change_.setsChanged();
    bytes_ = change_.memoryBytes();
    return true;
}

void SubtitleEditCommand::drop() {
    // The change is replaced by an empty one to free its memory; dropped_ then turns undo and redo
    // into no-ops.
    change_ = SubtitleChange();
    bytes_ = 0;
    dropped_ = true;
}

EditorUndo::EditorUndo(QObject* parent) : QObject(parent) {
    connect(&stack_, &QUndoStack::indexChanged, this, &EditorUndo::followStack);
    connect(&stack_, &QUndoStack::cleanChanged, this, &EditorUndo::followStack);
}

void EditorUndo::setDocument(SubtitleDocument* document) {
    document_ = document;
    stack_.clear();
    // After clear the index is 0, so the empty stack is marked as the saved state.
    stack_.setClean();
    floor_ = 0;
    emit canUndoChanged();
}

void EditorUndo::setMemoryLimit(qint64 bytes) {
    memoryLimit_ = bytes;
    keepWithinLimit();
}

qint64 EditorUndo::memoryInUse() const {
    qint64 bytes = 0;
    // Only steps from the floor upward are counted; steps below it were dropped and hold nothing.
    for (int i = floor_; i < stack_.count(); ++i) {
        if (const auto* command = dynamic_cast<const SubtitleEditCommand*>(stack_.command(i)))
            bytes += command->memoryBytes();
    }
    return bytes;
}

void EditorUndo::keepWithinLimit() {
    // Pushing drops the steps above the index, so the floor may stand past the end.
    floor_ = std::min(floor_, stack_.count());
    const int before = floor_;
    qint64 bytes = memoryInUse();
    // The loop stops at index-1, so the newest done step stays. For example, with index 5, a 100
    // MB limit and steps of 60, 30, 20, 10 and 5 MB, step 0 is dropped (125 MB down to 65 MB) and
    // the loop stops.
    while (bytes > memoryLimit_ && floor_ < stack_.index() - 1) {
        // The stack hands its commands out as const only; dropping frees a step it still lists.
        auto* command = dynamic_cast<SubtitleEditCommand*>(const_cast<QUndoCommand*>(stack_.command(floor_)));
        if (command) {
            bytes -= command->memoryBytes();
            command->drop();
        }
        // The floor also moves past a command of another type, which frees nothing.
        ++floor_;
    }
    if (floor_ != before)
        emit canUndoChanged();
}

void EditorUndo::undo() {
    if (canUndo())
        stack_.undo();
}

void EditorUndo::redo() {
    // Redo goes straight to the stack; dropped steps lie only below the floor.
    stack_.redo();
}

void EditorUndo::record(const QString& text, const std::function<void()>& edit, int mergeId) {
    // Without a document, edit is not run at all.
    if (!document_)
        return;
    SubtitleChangeRecorder recorder(*document_);
    auto push = [&] {
        SubtitleChange change = recorder.take();
        if (!change.isEmpty())
            stack_.push(new SubtitleEditCommand(*document_, std::move(change), text, mergeId));
    };
    try {
        edit();
    } catch (...) {
        push();
        keepWithinLimit();
        throw;
    }
    push();
    keepWithinLimit();
}

void EditorUndo::markSaved() {
    stack_.setClean();
    followStack();
}

void EditorUndo::followStack() {
    const int clean = stack_.cleanIndex();
    // A clean index of -1 means the saved state has left the stack.
    if (!document_ || clean < 0)
        return; // the saved state can no longer be reached: the flag stays as the commands left it
    // For example, with clean 2 and index 5, commands 2, 3 and 4 are checked; after undoing back
    // to 3, only command 2 is.
    const int from = std::min(clean, stack_.index());
    const int to = std::max(clean, stack_.index());
    bool marks = false;
    for (int i = from; i < to && !marks; ++i) {
        if (const auto* command = dynamic_cast<const SubtitleEditCommand*>(stack_.command(i)))
            marks = command->setsChanged();
    }
    document_->setChanged(marks);
}

} // namespace vantrel
