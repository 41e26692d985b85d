#pragma once

#include "core/pairing/pairing_lists.h"

#include <QListView>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QMimeData;

namespace vantrel {

// One of the two lists of the main window, a view on its PairingListModel. Files dropped from a file
// manager are handed on as names (filesDropped); an entry dragged within the list is moved through
// PairingLists::MoveEntry; an entry dragged from the other list changes nothing. Clicks, presses and key
// moves keep the other list's selection on the same index.
class FileListView : public QListView {
    Q_OBJECT
    // Shown in the empty list: where files can be dropped.
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText)

public:
    // The MIME type of an entry dragged out of a list: "<process id> <list> <row>".
    static constexpr const char* kEntryMimeType = "application/x-vantrel-pairing-entry";

    FileListView(PairingLists& lists, PairingListKind kind, QWidget* parent = nullptr);

    PairingListKind kind() const { return kind_; }
    QString placeholderText() const { return placeholder_; }
    void setPlaceholderText(const QString& text);
    void setPeer(FileListView* peer) { peer_ = peer; }
    FileListView* peer() const { return peer_; }
    // How a dragged entry moves (the window's two radio buttons).
    void setMoveModeSource(std::function<MoveMode()> source) { moveMode_ = std::move(source); }

    // The selected row, or -1.
    int selectedRow() const;
    // Selects row here (none for -1 or a row the list does not have), without touching the peer.
    void selectRow(int row);

    // The drag data of an entry of this list, as a drag started on it carries.
    QMimeData* entryMimeData(int row) const;
    // The local files a drop from a file manager carries, in the order given; empty for anything else.
    static QStringList droppedFiles(const QMimeData* mime);

signals:
    // Files dropped from outside; the window adds them.
    void filesDropped(const QStringList& files);
    // An entry was dragged within this list onto another position and moved.
    void entryMoved(int from, int to);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct DraggedEntry {
        PairingListKind kind;
        int row;
    };
    // The entry a drag carries when it comes from a list of this process.
    static std::optional<DraggedEntry> draggedEntry(const QMimeData* mime);
    bool acceptsDrag(const QMimeData* mime) const;
    void startEntryDrag(int row);
    void followInPeer(int row, bool scroll);

    PairingLists& lists_;
    PairingListKind kind_;
    QPointer<FileListView> peer_;
    std::function<MoveMode()> moveMode_;
    QString placeholder_;
    QPoint pressPos_;
    int pressRow_ = -1;
    bool syncing_ = false;
};

} // namespace vantrel
