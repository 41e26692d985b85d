#pragma once

#include "core/subtitle/subtitle_document.h"

#include <QObject>
#include <QPointer>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>

// The editor's undo: the document keeps the inverse of every edit made while it records
// (SubtitleChangeRecorder), and the stack keeps each operation's inverses as one small command.
namespace vantrel {

class SubtitleEditCommand : public QUndoCommand {
public:
    // mergeId -1: never merges. Commands with the same id merge when the document says the later change
    // continues the earlier one (consecutive edits of one row).
    SubtitleEditCommand(SubtitleDocument& document, SubtitleChange change, const QString& text,
                        int mergeId = -1);

    void undo() override;
    void redo() override; // applies the change unless it is done already (it comes to the stack done)
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override;

    const SubtitleChange& change() const { return change_; }
    bool setsChanged() const { return setsChanged_; }
    // The memory the step holds (SubtitleChange::memoryBytes, taken when it was made or merged).
    qint64 memoryBytes() const { return bytes_; }
    // Frees what the step holds; it can no longer be undone (EditorUndo keeps below its floor).
    void drop();
    bool dropped() const { return dropped_; }

private:
    SubtitleDocument& document_;
    SubtitleChange change_;
    int mergeId_;
    bool setsChanged_ = false;
    bool dropped_ = false;
    qint64 bytes_ = 0;
};

// The stack of one document. The document's changed flag follows the stack: it is set while a command
// that sets it (dictionary clean-up, spelling correction) lies between the saved state and the current
// one, so undoing back to the saved state clears it again.
//
// The steps kept are bounded by memory: when they hold more than memoryLimit() bytes, the oldest are
// dropped (the newest step always stays). Undo stops at the oldest step kept; undo through undo() and
// canUndo(), not the stack's own, which does not know of the dropped steps.
class EditorUndo : public QObject {
    Q_OBJECT

public:
    explicit EditorUndo(QObject* parent = nullptr);

    QUndoStack& stack() { return stack_; }
    // A new document: the stack is emptied and the state it starts in counts as saved.
    void setDocument(SubtitleDocument* document);
    SubtitleDocument* document() const { return document_; }

    // Runs edit while the document records, then pushes what it changed as one step (nothing when it
    // changed nothing). An exception from edit still pushes what was done before it, then goes on.
    void record(const QString& text, const std::function<void()>& edit, int mergeId = -1);
    // The document was saved: this state is the clean one.
    void markSaved();

    static constexpr qint64 kDefaultMemoryLimit = 100 * 1024 * 1024;
    qint64 memoryLimit() const { return memoryLimit_; }
    void setMemoryLimit(qint64 bytes);
    // The memory the steps kept hold now.
    qint64 memoryInUse() const;
    // Index of the oldest step kept: undo goes back no further than this stack index.
    int floor() const { return floor_; }
    bool canUndo() const { return stack_.index() > floor_; }
    bool canRedo() const { return stack_.canRedo(); }
    void undo();
    void redo();

signals:
    void canUndoChanged();

private:
    void followStack();
    void keepWithinLimit();

    QUndoStack stack_;
    QPointer<SubtitleDocument> document_;
    qint64 memoryLimit_ = kDefaultMemoryLimit;
    int floor_ = 0;
};

} // namespace vantrel
