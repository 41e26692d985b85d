/*
 * Ties a view's current row to a row held by another object through two callbacks, and keeps the
 * two from echoing each other. The constructor owns the order of connections: begin handlers are
 * connected before the model is handed to the view, and end handlers after it. A counter of open
 * model changes therefore silences the view's own current-row moves while rows change, and the
 * link resyncs from the core object once the last change ends. A second counter marks the moves
 * the link makes itself. User moves go to the setter, and the getter is read back afterwards.
 */
#include "ui/common/current_row_link.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace vantrel {

namespace {

// RAII counter bump; a counter rather than a flag so nested guards unwind correctly.
class Guard {
public:
    explicit Guard(int& counter) : counter_(counter) { ++counter_; }
    ~Guard() { --counter_; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    int& counter_;
};

} // namespace

CurrentRowLink::CurrentRowLink(QAbstractItemView* view, QAbstractItemModel* model, RowGetter coreRow,
                               RowSetter setCoreRow, QObject* parent)
    : QObject(parent), view_(view), coreRow_(std::move(coreRow)), setCoreRow_(std::move(setCoreRow)) {
    Q_ASSERT(view && model);
    // Slots run in the order they were connected: ours for the start of a change come before the view's
    // (set the model again to be sure), ours for the end after the view's.
    if (view->model() == model)
        view->setModel(nullptr);
    const auto begin = [this] {
        ++modelChanging_;
    };
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, begin);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
    view->setModel(model);
    const auto end = [this] {
        // An end without a matching begin, for example from a change that started before these
        // connections existed, cannot drive the count below zero.
        if (modelChanging_ > 0)
            --modelChanging_;
        // Resyncs only when the outermost change finishes, so a reset wrapped around row removals
        // syncs once.
        if (modelChanging_ == 0)
            syncFromCore();
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, end);
    connect(model, &QAbstractItemModel::rowsRemoved, this, end);
    connect(model, &QAbstractItemModel::rowsMoved, this, end);
    connect(model, &QAbstractItemModel::modelReset, this, end);
    connect(model, &QAbstractItemModel::layoutChanged, this, end);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { viewRowChanged(current.isValid() ? current.row() : -1); });
    syncFromCore();
}

void CurrentRowLink::viewRowChanged(int row) {
    // Skips echoes of showRow, moves the view makes while rows change, and a cleared current row
    // (-1), which the core object is never told of.
    if (updating_ || modelChanging_ || row < 0)
        return;
    if (coreRow_() == row)
        return;
    {
        // The guard covers only the setter, so a currentRowChanged signal that the core object
        // emits synchronously reaches showRow and is ignored there.
        const Guard guard(updating_);
        setCoreRow_(row);
    }
    // The core object may refuse or correct the row; the view shows what it took.
    if (coreRow_() != row)
        syncFromCore();
    else
        emit rowChosen(row);
}

void CurrentRowLink::showRow(int row) {
    // The QPointer makes calls after the view is destroyed do nothing.
    if (!view_ || updating_ || modelChanging_)
        return;
    QItemSelectionModel* selection = view_->selectionModel();
    QAbstractItemModel* model = view_->model();
    if (!selection || !model)
        return;
    const Guard guard(updating_);
    // A row outside the model, -1 included, clears the selection instead of choosing a row.
    if (row < 0 || row >= model->rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex current = selection->currentIndex();
    // Keeps the column the cursor is in, so following the core object does not jump the cursor to
    // the first column.
    const int column = current.isValid() ? current.column() : 0;
    const QModelIndex target = model->index(row, column);
    // Nothing to do when the row is already current and selected; this avoids another
    // currentRowChanged and scroll.
    if (current == target && selection->isSelected(target))
        return;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (view_->selectionBehavior() == QAbstractItemView::SelectRows)
        flags |= QItemSelectionModel::Rows;
    selection->setCurrentIndex(target, flags);
    view_->scrollTo(target);
}

void CurrentRowLink::syncFromCore() {
    showRow(coreRow_());
}

} // namespace vantrel
