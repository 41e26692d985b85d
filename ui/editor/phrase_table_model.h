#pragma once

#include "core/dictionary/phrase_list_model.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

// A dictionary list as the dictionary editor's grid shows it: one column (the cut phrase) or two (the
// search phrase and its replacement), spaces shown as "_". It holds no rows of its own: every question
// goes to the list, and every change of the list is passed on as it happens.
namespace vantrel {

class PhraseTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit PhraseTableModel(PhraseListModel* list, QObject* parent = nullptr);

    PhraseListModel* list() const { return list_; }
    void setTitles(const QStringList& titles);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QPointer<PhraseListModel> list_;
    QStringList titles_;
};

} // namespace vantrel
