#pragma once

#include "core/dictionary/phrase.h"

#include <QAbstractListModel>

// One dictionary list while the program runs: an ordered list without sorting, with a current row
// that new rows are inserted before. The cut list uses only the phrase; the replace list also the
// replacement. The lists are closed until the dictionary is loaded and while it is unavailable.
namespace vantrel {

class PhraseListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int currentRow READ currentRow WRITE setCurrentRow NOTIFY currentRowChanged)

public:
    enum Kind { Cut, Replace };
    enum Roles {
        FindRole = Qt::UserRole + 1, // the stored phrase (spaces as they are)
        NewRole,                     // the stored replacement
        NewDisplayRole,              // the replacement as shown (spaces as "_")
    };

    explicit PhraseListModel(Kind kind, QObject* parent = nullptr);

    Kind kind() const { return kind_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole shows the phrase with spaces as "_"; EditRole and FindRole give it as stored.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // Open = filled from the dictionary; a closed list is empty and refuses edits.
    bool isOpen() const { return open_; }
    void open(const PhraseList& phrases);
    void close();

    const PhraseList& phrases() const { return rows_; }
    Phrase phrase(int row) const { return rows_.value(row); }

    // -1 only while the list is empty.
    int currentRow() const { return current_; }
    void setCurrentRow(int row);

    // Inserts before the current row (as the first row of an empty list) and makes it current.
    // Returns the new row, or -1 when the list is closed.
    int insertBeforeCurrent(const Phrase& phrase);
    // Puts the values into the current row; an empty list takes them as its first row.
    bool editCurrent(const Phrase& phrase);
    // Deletes the current row; the row after it (or the new last row) becomes current.
    bool removeCurrent();

    // Set by every edit, cleared by open() and markStored().
    bool isModified() const { return modified_; }
    void markStored();

signals:
    void currentRowChanged(int row);
    void modifiedChanged(bool modified);
    void openChanged(bool open);

private:
    void setModified(bool modified);
    Phrase limited(const Phrase& p) const;

    Kind kind_;
    PhraseList rows_;
    int current_ = -1;
    bool open_ = false;
    bool modified_ = false;
};

} // namespace vantrel
