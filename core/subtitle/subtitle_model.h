#pragma once

#include <QAbstractTableModel>

// The line table of a SubtitleDocument as a Qt table model, for the editor's grid.
namespace vantrel {

// The grid lays out every character it is given, so a very long text is shown by its beginning: the
// first kGridTextLimit characters and an ellipsis. The line fields edit the whole text.
inline constexpr qsizetype kGridTextLimit = 1000;
QString GridText(const QString& text);

class SubtitleDocument;

// One model row per table row in view order, one model column per table column (SubtitleColumns of the
// table's format; the component columns the grid hides are columns too, see isColumnShown). Read-only:
// edits go through the document's operations, which announce themselves here (see SubtitleDocument).
// DisplayRole gives what the grid shows (the whole start in the first column, the whole PowerDivX end in
// the end-hours column, the text by GridText), StoredValueRole the stored value of the column.
class SubtitleTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { StoredValueRole = Qt::UserRole + 1 };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The grid shows the first column (whole start), the PowerDivX end column and the text.
    bool isColumnShown(int column) const;

private:
    friend class SubtitleDocument;
    explicit SubtitleTableModel(SubtitleDocument& document);

    SubtitleDocument& document_;
};

} // namespace vantrel
