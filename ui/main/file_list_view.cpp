/*
 * Shows one of the two PairingLists (films or subtitles) and works together with a peer view that
 * holds the other kind. A selection or a scroll made here is mirrored in the peer by row number;
 * syncing_ stops a selection made by code from echoing back. Entries are dragged as a private MIME
 * payload carrying the process id, the kind and the row. A drop on a view of the same kind moves
 * the entry through lists_.MoveEntry and emits entryMoved, while local files dropped from outside
 * are emitted as filesDropped. An empty list shows placeholder text.
 */
#include "ui/main/file_list_view.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QUrl>

namespace vantrel {

namespace {

// Plain text rows 16 pixels high, or as high as the font needs where it is larger.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The row height is at least 16, or the font height plus 2; for example, a font 20 pixels high
    // gives 22.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(16, option.fontMetrics.height() + 2));
        return size;
    }
};

// These words name the kind inside the drag payload, and draggedEntry compares against the same
// words.
QByteArray KindName(PairingListKind kind) {
    return kind == PairingListKind::Films ? QByteArrayLiteral("films") : QByteArrayLiteral("subtitles");
}

} // namespace

FileListView::FileListView(PairingLists& lists, PairingListKind kind, QWidget* parent)
    : QListView(parent), lists_(lists), kind_(kind) {
    setModel(lists.model(kind));
    setItemDelegate(new RowDelegate(this));
    // Uniform sizes let the view measure one row for all of them. Single selection matches
    // selectedRow, which reads only the first selected row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false); // the drag is started here, carrying the entry rather than the model's data
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
}

void FileListView::setPlaceholderText(const QString& text) {
    placeholder_ = text;
    // The placeholder is painted on the viewport, so the viewport has to repaint to show the new
    // text.
    viewport()->update();
}

void FileListView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    // The placeholder is drawn only when there is text, a model and no rows.
    if (placeholder_.isEmpty() || !model() || model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    QColor colour = palette().color(QPalette::Text);
    // The text colour at alpha 110 out of 255 makes the placeholder faint, and it is inset 12
    // pixels on every side.
    colour.setAlpha(110);
    painter.setPen(colour);
    painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                     placeholder_);
}

int FileListView::selectedRow() const {
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    // Gives -1 when nothing is selected or there is no selection model.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void FileListView::selectRow(int row) {
    // syncing_ is raised so that currentChanged does not pass this change to the peer.
    // std::exchange restores the earlier value, so nested calls keep an outer guard.
    const bool wasSyncing = std::exchange(syncing_, true);
    // A row out of range, such as -1, clears the selection instead.
    if (row >= 0 && row < model()->rowCount()) {
        const QModelIndex index = model()->index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    } else {
        selectionModel()->clear();
    }
    syncing_ = wasSyncing;
}

void FileListView::followInPeer(int row, bool scroll) {
    if (!peer_)
        return;
    // Copying the scroll value lines up the same row numbers in both lists.
    if (scroll)
        peer_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    peer_->selectRow(row);
}

void FileListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    // Only changes made while syncing_ is false, such as keyboard moves, reach the peer, and they
    // are passed without scrolling it.
    if (!syncing_)
        followInPeer(current.isValid() ? current.row() : -1, false);
}

void FileListView::focusInEvent(QFocusEvent* event) {
    // Qt makes the first entry current when a list without one gets the focus (back from its pop-up menu,
    // say); the focus alone selects nothing, here or in the other list.
    const bool hadCurrent = currentIndex().isValid();
    // Raised so that the current index Qt sets on focus does not reach the peer.
    const bool wasSyncing = std::exchange(syncing_, true);
    QListView::focusInEvent(event);
    // The view is returned to having no current index only when it had none before and nothing is
    // selected.
    if (!hadCurrent && selectedRow() < 0 && currentIndex().isValid())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    syncing_ = wasSyncing;
}

QMimeData* FileListView::entryMimeData(int row) const {
    auto* mime = new QMimeData;
    // The payload is "pid kind row", for example "4321 films 7".
    mime->setData(QLatin1String(kEntryMimeType), QByteArray::number(QCoreApplication::applicationPid()) +
                                                     ' ' + KindName(kind_) + ' ' + QByteArray::number(row));
    return mime;
}

std::optional<FileListView::DraggedEntry> FileListView::draggedEntry(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(QLatin1String(kEntryMimeType)))
        return std::nullopt;
    // The payload is refused in each of these cases: it does not split into three parts, the pid
    // or row is not a number, the pid is another process's, or the kind word is unknown.
    const QList<QByteArray> parts = mime->data(QLatin1String(kEntryMimeType)).split(' ');
    if (parts.size() != 3)
        return std::nullopt;
    bool pidOk = false;
    bool rowOk = false;
    const qint64 pid = parts[0].toLongLong(&pidOk);
    const int row = parts[2].toInt(&rowOk);
    if (!pidOk || !rowOk || pid != QCoreApplication::applicationPid())
        return std::nullopt; // an entry of another running program means nothing here
    if (parts[1] == KindName(PairingListKind::Films))
        return DraggedEntry{PairingListKind::Films, row};
    if (parts[1] == KindName(PairingListKind::Subtitles))
        return DraggedEntry{PairingListKind::Subtitles, row};
    return std::nullopt;
}

QStringList FileListView::droppedFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    // Only local file URLs are kept, and other URLs are dropped silently.
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

bool FileListView::acceptsDrag(const QMimeData* mime) const {
    return draggedEntry(mime).has_value() || !droppedFiles(mime).isEmpty();
}

void FileListView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    pressPos_ = event->position().toPoint();
    // The press position and row are kept so that mouseMoveEvent can start an entry drag.
    pressRow_ = index.isValid() ? index.row() : -1;
    if (!index.isValid()) {
        // Below the last item: nothing is selected here or in the other list.
        setFocus(Qt::MouseFocusReason);
        selectRow(-1);
        followInPeer(-1, true);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
    // The base class selects the clicked row first, and then the peer is scrolled into line and
    // given the same row.
    followInPeer(index.row(), true);
}

void FileListView::mouseMoveEvent(QMouseEvent* event) {
    // The base class sees only moves without the left button. With it held, the selection never
    // follows the mouse.
    if (!(event->buttons() & Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    // A pressed button never drags the selection along; moving far enough starts a drag of the entry.
    if (pressRow_ >= 0 &&
        (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        // pressRow_ is reset so that one press starts at most one drag. The distance is measured
        // as a Manhattan length.
        const int row = std::exchange(pressRow_, -1);
        startEntryDrag(row);
    }
    event->accept();
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
    pressRow_ = -1;
    QListView::mouseReleaseEvent(event);
}

void FileListView::startEntryDrag(int row) {
    if (row < 0 || row >= model()->rowCount())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(entryMimeData(row));
    // exec blocks until the drop ends, and only a move is offered.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void FileListView::dragEnterEvent(QDragEnterEvent* event) {
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // Own entries are moved and outside files are copied.
    event->setDropAction(draggedEntry(event->mimeData()) ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    const bool entry = draggedEntry(event->mimeData()).has_value();
    event->setDropAction(entry ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    if (!entry)
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // Near the top or bottom edge the list scrolls by one item, so every position can be reached.
    const int rowHeight = std::max(1, sizeHintForRow(0));
    QScrollBar* bar = verticalScrollBar();
    if (pos.y() < 2 * rowHeight && index.isValid() && index.row() > 0)
        bar->setValue(bar->value() - bar->singleStep());
    else if (pos.y() > viewport()->height() - 2 * rowHeight)
        bar->setValue(bar->value() + bar->singleStep());
    // During the drag the peer selects the row under the cursor.
    if (peer_)
        peer_->selectRow(index.isValid() ? index.row() : -1);
}

void FileListView::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
}

void FileListView::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (const std::optional<DraggedEntry> entry = draggedEntry(mime)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        // An entry of the other kind is accepted here but changes nothing.
        if (entry->kind != kind_)
            return; // the pairing is repaired within one list; the other list stays as it is
        const QModelIndex target = indexAt(event->position().toPoint());
        // A drop below the items gives -1, which moves nothing and clears the selection in both
        // lists.
        const int to = target.isValid() ? target.row() : -1;
        const int from = entry->row;
        if (to >= 0 && from >= 0 && from != to) {
            // When no moveMode_ callback is set, the move is a Swap.
            const MoveMode mode = moveMode_ ? moveMode_() : MoveMode::Swap;
            if (lists_.MoveEntry(kind_, from, to, mode))
                emit entryMoved(from, to);
        }
        selectRow(to);
        if (peer_)
            peer_->selectRow(to);
        return;
    }
    const QStringList files = droppedFiles(mime);
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    // Copy, never move: a file manager must not delete what it handed over.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit filesDropped(files);
}

} // namespace vantrel
