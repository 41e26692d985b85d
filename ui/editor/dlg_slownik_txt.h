#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The dictionary editor ("Słownik tekstowy"): the cut list and the replace list on two tabs at the
// bottom. The fields above a grid show its current row, and every keystroke in them changes that row at
// once; Dodaj (or Enter anywhere) asks for a new entry, Usuń removes the current one, Zamknij stores
// both lists in the dictionary file. The close box stores nothing (the lists keep the edits and are
// stored when the program closes).
namespace vantrel {

class CurrentRowLink;
class PhraseTableModel;
class ProgramContext;
class TDravikDBGrid;

class TdlgSlownikTXT : public QDialog {
    Q_OBJECT

public:
    explicit TdlgSlownikTXT(ProgramContext& context, QWidget* parent = nullptr);
    ~TdlgSlownikTXT() override;

    void cmdADDClick();
    void cmdRemoveClick();
    void cmdOkClick();

    QTabWidget* pgSlownik;
    QWidget* tsWytnij;
    QWidget* tsZamien;
    QLineEdit* EditFINDCut;
    TDravikDBGrid* gridSlownikCUT;
    QLineEdit* EditFINDReplace;
    QLineEdit* EditNEWReplace;
    TDravikDBGrid* gridSlownikReplace;
    QFrame* pPANEL;
    QPushButton* cmdADD;
    QPushButton* cmdRemove;
    QPushButton* cmdOk;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void cutRowShown();
    void replaceRowShown();
    void EditFINDCutChange();
    void EditFINDReplaceChange();
    bool cutTabActive() const;

    ProgramContext& context_;
    PhraseTableModel* cutModel_;
    PhraseTableModel* replaceModel_;
    CurrentRowLink* cutLink_;
    CurrentRowLink* replaceLink_;
    bool synchronising_ = false; // the dialog itself is filling the fields
};

} // namespace vantrel
