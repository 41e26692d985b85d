#include "ui/editor/editor_undo.h"

#include <algorithm>
#include <utility>

namespace vantrel {

SubtitleEditCommand::SubtitleEditCommand(SubtitleDocument& document, SubtitleChange change,
                                         const QString& text, int mergeId)
    : QUndoCommand(text), document_(document), change_(std::move(change)), mergeId_(mergeId) {}

void SubtitleEditCommand::undo() {
    document_.undo(change_);
}

void SubtitleEditCommand::redo() {
    if (done_) {
        done_ = false;
        return;
    }
    document_.redo(change_);
}

bool SubtitleEditCommand::mergeWith(const QUndoCommand* other) {
    const auto* later = static_cast<const SubtitleEditCommand*>(other);
    if (later->mergeId_ != mergeId_ || &later->document_ != &document_)
        return false;
    return change_.mergeWith(later->change_);
}

EditorUndo::EditorUndo(QObject* parent) : QObject(parent) {
    connect(&stack_, &QUndoStack::indexChanged, this, &EditorUndo::followStack);
    connect(&stack_, &QUndoStack::cleanChanged, this, &EditorUndo::followStack);
}

void EditorUndo::setDocument(SubtitleDocument* document) {
    document_ = document;
    stack_.clear();
    stack_.setClean();
}

void EditorUndo::record(const QString& text, const std::function<void()>& edit, int mergeId) {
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
        throw;
    }
    push();
}

void EditorUndo::markSaved() {
    stack_.setClean();
    followStack();
}

void EditorUndo::followStack() {
    const int clean = stack_.cleanIndex();
    if (!document_ || clean < 0)
        return; // the saved state can no longer be reached: the flag stays as the commands left it
    const int from = std::min(clean, stack_.index());
    const int to = std::max(clean, stack_.index());
    bool marks = false;
    for (int i = from; i < to && !marks; ++i) {
        if (const auto* command = dynamic_cast<const SubtitleEditCommand*>(stack_.command(i)))
            marks = command->change().setsChanged();
    }
    document_->setChanged(marks);
}

} // namespace vantrel
