#include "core/dictionary/phrase_list_model.h"

namespace vantrel {

PhraseListModel::PhraseListModel(Kind kind, QObject* parent) : QAbstractListModel(parent), kind_(kind) {}

int PhraseListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant PhraseListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Phrase& p = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return DisplayPhrase(p.find);
    case Qt::EditRole:
    case FindRole:
        return p.find;
    case NewRole:
        return kind_ == Replace ? QVariant(p.replacement) : QVariant();
    case NewDisplayRole:
        return kind_ == Replace ? QVariant(DisplayPhrase(p.replacement)) : QVariant();
    default:
        return {};
    }
}

bool PhraseListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!open_ || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    Phrase p = rows_[index.row()];
    if (role == Qt::EditRole || role == FindRole)
        p.find = value.toString();
    else if (role == NewRole && kind_ == Replace)
        p.replacement = value.toString();
    else
        return false;
    p = limited(p);
    if (p == rows_[index.row()])
        return true;
    rows_[index.row()] = p;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, FindRole, NewRole, NewDisplayRole});
    setModified(true);
    return true;
}

Qt::ItemFlags PhraseListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The grids select whole rows and never edit in place; edits come through the fields above them.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> PhraseListModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names[FindRole] = "find";
    names[NewRole] = "replacement";
    names[NewDisplayRole] = "replacementDisplay";
    return names;
}

bool PhraseListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (!open_ || parent.isValid() || row < 0 || count <= 0 || row + count > rows_.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    rows_.remove(row, count);
    endRemoveRows();
    int current = current_;
    if (rows_.isEmpty())
        current = -1;
    else if (current >= row + count)
        current -= count;
    else if (current >= row)
        current = qMin(row, int(rows_.size()) - 1);
    if (current != current_) {
        current_ = current;
        emit currentRowChanged(current_);
    }
    setModified(true);
    return true;
}

void PhraseListModel::open(const PhraseList& phrases) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(phrases.size());
    for (const Phrase& p : phrases)
        rows_.append(limited(p));
    current_ = rows_.isEmpty() ? -1 : 0;
    const bool wasOpen = open_;
    open_ = true;
    endResetModel();
    emit currentRowChanged(current_);
    setModified(false);
    if (!wasOpen)
        emit openChanged(true);
}

void PhraseListModel::close() {
    beginResetModel();
    rows_.clear();
    current_ = -1;
    const bool wasOpen = open_;
    open_ = false;
    endResetModel();
    emit currentRowChanged(current_);
    setModified(false);
    if (wasOpen)
        emit openChanged(false);
}

void PhraseListModel::setCurrentRow(int row) {
    if (rows_.isEmpty())
        row = -1;
    else
        row = qBound(0, row, int(rows_.size()) - 1);
    if (row == current_)
        return;
    current_ = row;
    emit currentRowChanged(current_);
}

int PhraseListModel::insertBeforeCurrent(const Phrase& phrase) {
    if (!open_)
        return -1;
    const int row = current_ < 0 ? 0 : current_;
    beginInsertRows({}, row, row);
    rows_.insert(row, limited(phrase));
    endInsertRows();
    current_ = row;
    emit currentRowChanged(current_);
    setModified(true);
    return row;
}

bool PhraseListModel::editCurrent(const Phrase& phrase) {
    if (!open_)
        return false;
    if (current_ < 0)
        return insertBeforeCurrent(phrase) >= 0;
    bool ok = setData(index(current_), phrase.find, FindRole);
    if (kind_ == Replace)
        ok = setData(index(current_), phrase.replacement, NewRole) && ok;
    return ok;
}

bool PhraseListModel::removeCurrent() {
    return current_ >= 0 && removeRows(current_, 1);
}

void PhraseListModel::markStored() {
    setModified(false);
}

void PhraseListModel::setModified(bool modified) {
    if (modified_ == modified)
        return;
    modified_ = modified;
    emit modifiedChanged(modified_);
}

Phrase PhraseListModel::limited(const Phrase& p) const {
    return {LimitPhrase(p.find), kind_ == Replace ? LimitPhrase(p.replacement) : QString()};
}

} // namespace vantrel
