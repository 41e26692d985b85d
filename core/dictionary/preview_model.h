#pragma once

#include "core/dictionary/dictionary_analysis.h"

#include <QAbstractTableModel>

// The proposals of one analysis pass as a table for the preview grid: the line's time or frame fields,
// its text and the mark ("Stan"), then the line's text before the change (a view shows it beside the new
// one; ChangeStartRole and ChangeLengthRole give the part of either text that changes). Rows can be dropped
// before the changes are applied, and a click on a column title sorts as the preview does: ascending by that
// column, and a second click on the same title descending by time.
namespace vantrel {

// Where two texts differ: what is left between their common beginning and their common end.
struct TextChange {
    int start = 0;     // length of the common beginning
    int oldLength = 0; // what goes from the old text at start
    int newLength = 0; // what comes into the new text at start
    friend bool operator==(const TextChange&, const TextChange&) = default;
};
TextChange ChangeBetween(const QString& oldText, const QString& newText);

class PreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // For the old and the new text: the changed part of the text shown (absent where nothing is marked).
    // A line that goes is marked whole in the old text.
    enum Role { ChangeStartRole = Qt::UserRole + 1, ChangeLengthRole };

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
    int oldTextColumn() const { return keyCount_ + 2; }
    void setOldTextTitle(const QString& title);

    // A click on a column title. Ignored for the text and mark columns; returns whether it sorted.
    bool sortByTitle(int column);

private:
    QString field(const PreviewRow& row, int column) const;
    static QString oldText(const PreviewRow& row);
    QVariant change(const PreviewRow& row, int column, int role) const;

    SubtitleFormat format_ = SubtitleFormat::Unknown;
    int keyCount_ = 0;
    QStringList titles_;
    QString oldTextTitle_ = QStringLiteral("Poprzedni tekst");
    QList<PreviewRow> rows_;
    int ascendingColumn_ = -1; // the column of the current ascending sort, -1 for none or descending
};

} // namespace vantrel
