#pragma once

#include "core/dictionary/dictionary_analysis.h"

#include <QAbstractTableModel>

// The proposals of one analysis pass as a table for the preview grid: the line's time or frame fields,
// its text and the mark ("Stan"). Rows can be dropped before the changes are applied, and a click on a
// column title sorts as the preview does: ascending by that column, and a second click on the same
// title descending by time.
namespace vantrel {

class PreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit PreviewModel(QObject* parent = nullptr);

    void setRows(SubtitleFormat format, const QList<PreviewRow>& rows);
    void clear(); // drops every proposal ("Anuluj wszystkie pozycje")
    // The proposals in the order shown, as ApplyChanges takes them.
    const QList<PreviewRow>& rows() const { return rows_; }
    SubtitleFormat format() const { return format_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // DisplayRole of the start column (and of the PowerDivX end column) is the whole time or
    // "start / end" as the editor's grid shows it; EditRole gives every field as stored.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override; // "Anuluj pozycję"

    int textColumn() const { return keyCount_; }
    int markColumn() const { return keyCount_ + 1; }

    // A click on a column title. Ignored for the text and mark columns; returns whether it sorted.
    bool sortByTitle(int column);

private:
    QString field(const PreviewRow& row, int column) const;

    SubtitleFormat format_ = SubtitleFormat::Unknown;
    int keyCount_ = 0;
    QStringList titles_;
    QList<PreviewRow> rows_;
    int ascendingColumn_ = -1; // the column of the current ascending sort, -1 for none or descending
};

} // namespace vantrel
