#include "core/subtitle/subtitle_model.h"

#include "core/subtitle/subtitle_document.h"

namespace vantrel {

QString GridText(const QString& text) {
    if (text.size() <= kGridTextLimit)
        return text;
    qsizetype cut = kGridTextLimit;
    if (text.at(cut - 1).isHighSurrogate())
        --cut; // a character is not split in two
    return text.left(cut) + QChar(0x2026);
}

SubtitleTableModel::SubtitleTableModel(SubtitleDocument& document)
    : QAbstractTableModel(&document), document_(document) {}

int SubtitleTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : document_.rowCount();
}

int SubtitleTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !document_.hasTable())
        return 0;
    return static_cast<int>(SubtitleColumns(document_.tableFormat()).size());
}

QVariant SubtitleTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) ||
        (role != Qt::DisplayRole && role != StoredValueRole))
        return {};
    const std::vector<SubtitleColumn> columns = SubtitleColumns(document_.tableFormat());
    const SubtitleColumn column = columns[static_cast<size_t>(index.column())];
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return document_.displayStart(index.row());
        if (column == SubtitleColumn::EndHours)
            return document_.displayEnd(index.row());
        if (column == SubtitleColumn::Text)
            return GridText(document_.line(index.row()).text);
    }
    return document_.line(index.row()).value(column);
}

QVariant SubtitleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const QStringList titles = SubtitleColumnTitles(document_.tableFormat());
        if (section >= 0 && section < titles.size())
            return titles.at(section);
        return {};
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SubtitleTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool SubtitleTableModel::isColumnShown(int column) const {
    const std::vector<SubtitleColumn> columns = SubtitleColumns(document_.tableFormat());
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return false;
    const SubtitleColumn c = columns[static_cast<size_t>(column)];
    return column == 0 || c == SubtitleColumn::Text ||
           (c == SubtitleColumn::EndHours && document_.tableFormat() == SubtitleFormat::PowerDivX);
}

} // namespace vantrel
