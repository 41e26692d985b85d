/*
 * Presents a PhraseListModel as a flat table with no rows of its own: row counts, cells and change
 * signals all come from the list. The constructor pairs each insert, remove and reset of the list
 * with the matching begin/end call of this model, so views see the same rows at the same moment.
 * Column 0 holds the list's display and find texts, column 1 the new texts, and the number of
 * columns follows the list's kind.
 */
#include "ui/editor/phrase_table_model.h"

namespace vantrel {

PhraseTableModel::PhraseTableModel(PhraseListModel* list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {
    // Cut lists get one title and the others two, matching columnCount; setTitles can replace them
    // later.
    titles_ = list->kind() == PhraseListModel::Cut
                  ? QStringList{QStringLiteral("Wytnij")}
                  : QStringList{QStringLiteral("Wyszukaj"), QStringLiteral("Zamień na")};
    // Row numbers pass through unchanged because both models hold the same rows in the same order.
    connect(list, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(list, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(list, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(list, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(list, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(list, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // The lists keep their order; a layout change, should one come, is passed on as a reset.
    connect(list, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); });
    connect(list, &QAbstractItemModel::layoutChanged, this, [this] { endResetModel(); });
    connect(list, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // The list has only column 0, so a change to any of its rows repaints every column
                // of those rows: rows 2 to 4 of the list become cells (2,0) to (4,1) of a
                // two-column table.
                emit dataChanged(index(from.row(), 0), index(to.row(), columnCount() - 1));
            });
}

void PhraseTableModel::setTitles(const QStringList& titles) {
    titles_ = titles;
    // Announces every current column so views ask headerData for the new titles.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int PhraseTableModel::rowCount(const QModelIndex& parent) const {
    // The QPointer turns null when the list is destroyed; the table then reports no rows or
    // columns.
    return parent.isValid() || !list_ ? 0 : list_->rowCount();
}

int PhraseTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !list_)
        return 0;
    return list_->kind() == PhraseListModel::Cut ? 1 : 2;
}

QVariant PhraseTableModel::data(const QModelIndex& index, int role) const {
    // checkIndex rejects an index of another model or one out of range, so the row taken from the
    // list exists.
    if (!list_ || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QModelIndex row = list_->index(index.row(), 0);
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? row.data(Qt::DisplayRole) : row.data(PhraseListModel::NewDisplayRole);
    case Qt::EditRole:
        // The edit role gives the raw find and new texts, while the display role gives the list's
        // display forms.
        return index.column() == 0 ? row.data(PhraseListModel::FindRole) : row.data(PhraseListModel::NewRole);
    default:
        return {};
    }
}

QVariant PhraseTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
        return titles_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PhraseTableModel::flags(const QModelIndex& index) const {
    // Cells can be selected but not edited through this model.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace vantrel
