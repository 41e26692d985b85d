#include "core/dictionary/preview_model.h"

#include <algorithm>

namespace vantrel {

TextChange ChangeBetween(const QString& oldText, const QString& newText) {
    const qsizetype shorter = std::min(oldText.size(), newText.size());
    qsizetype prefix = 0;
    while (prefix < shorter && oldText[prefix] == newText[prefix])
        ++prefix;
    // The common end may not reach into the common beginning ("aa" to "aaa" inserts one "a" after two).
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;
    return {int(prefix), int(oldText.size() - prefix - suffix), int(newText.size() - prefix - suffix)};
}

PreviewModel::PreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

void PreviewModel::setOldTextTitle(const QString& title) {
    oldTextTitle_ = title;
    if (titles_.size() > oldTextColumn()) {
        titles_[oldTextColumn()] = title;
        emit headerDataChanged(Qt::Horizontal, oldTextColumn(), oldTextColumn());
    }
}

void PreviewModel::setRows(SubtitleFormat format, const QList<PreviewRow>& rows) {
    beginResetModel();
    format_ = format;
    titles_ = SubtitleColumnTitles(format);
    keyCount_ = titles_.isEmpty() ? 0 : int(titles_.size()) - 1;
    if (!titles_.isEmpty())
        titles_ << QStringLiteral("Stan") << oldTextTitle_;
    rows_ = format == SubtitleFormat::Unknown ? QList<PreviewRow>() : rows;
    ascendingColumn_ = -1;
    endResetModel();
}

void PreviewModel::clear() {
    if (rows_.isEmpty())
        return;
    beginRemoveRows({}, 0, int(rows_.size()) - 1);
    rows_.clear();
    endRemoveRows();
}

int PreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int PreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(titles_.size());
}

QString PreviewModel::field(const PreviewRow& row, int column) const {
    if (column < keyCount_)
        return row.keys.value(column);
    if (column == textColumn())
        return row.text;
    if (column == oldTextColumn())
        return oldText(row);
    return QString(row.mark);
}

QString PreviewModel::oldText(const PreviewRow& row) {
    if (!row.sourceText.isEmpty() || row.mark != u'D')
        return row.sourceText;
    return row.text; // a line that goes shows its own text
}

QVariant PreviewModel::change(const PreviewRow& row, int column, int role) const {
    int start = 0;
    int length = 0;
    if (row.mark == u'D') {
        if (column != oldTextColumn())
            return {};
        length = int(oldText(row).size());
    } else {
        const TextChange change = ChangeBetween(oldText(row), row.text);
        start = change.start;
        length = column == oldTextColumn() ? change.oldLength : change.newLength;
    }
    if (length <= 0)
        return {};
    return role == ChangeStartRole ? start : length;
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PreviewRow& row = rows_[index.row()];
    const int column = index.column();
    if (role == Qt::EditRole)
        return field(row, column);
    if (role == Qt::TextAlignmentRole && column == markColumn())
        return int(Qt::AlignCenter);
    if ((role == ChangeStartRole || role == ChangeLengthRole) &&
        (column == textColumn() || column == oldTextColumn()))
        return change(row, column, role);
    if (role != Qt::DisplayRole)
        return {};
    if (IsFrameFormat(format_) && column == 0)
        return row.keys.value(0).trimmed() + QStringLiteral(" / ") + row.keys.value(1).trimmed();
    if (!IsFrameFormat(format_) && (column == 0 || (column == 3 && keyCount_ == 6)))
        return row.keys.mid(column, 3).join(u':');
    return field(row, column);
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= titles_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return titles_[section];
}

Qt::ItemFlags PreviewModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

bool PreviewModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rows_.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    rows_.remove(row, count);
    endRemoveRows();
    return true;
}

bool PreviewModel::sortByTitle(int column) {
    // The texts are memo fields and the mark is not sortable.
    if (keyCount_ == 0 || column < 0 || column >= textColumn())
        return false;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<PreviewRow> old = rows_;
    std::vector<int> order(size_t(rows_.size()));
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    if (column != ascendingColumn_) {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return old[a].keys.value(column) < old[b].keys.value(column); });
        ascendingColumn_ = column;
    } else {
        // Descending over the whole key list (all time or frame fields).
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return old[b].keys < old[a].keys; });
        ascendingColumn_ = -1;
    }
    std::vector<int> newPosition(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        rows_[qsizetype(k)] = old[order[k]];
        newPosition[size_t(order[k])] = int(k);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newPosition[size_t(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

} // namespace vantrel
