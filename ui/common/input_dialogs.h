#pragma once

#include "ui/common/dialog_parameters.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The small modal dialogs that ask for texts or for one entry of a list. Each showing reads its
// parameter record from the ProgramContext (textEditParameters, text2EditParameters, myListaParameters),
// which the caller fills first; the dialogs are made and destroyed per call, centred on the main window.
namespace vantrel {

class ProgramContext;

// One value: Enter is Ok (1), Escape is Cancel (2, the field emptied), Ctrl+Z ends with 3 keeping the
// text. text receives the field's text in every case.
int ExecuteTextEdit(ProgramContext& context, QString& text);

// Two values: Enter is Ok; Escape and Ctrl+Z are Cancel, which empties both. The modal result goes to
// context.text2EditResult.
TText2EditResult ExecuteText2Edit(ProgramContext& context);

// One entry of a list (at least one entry): the first is preselected. Returns 1 (Ok, text and index
// set) or 2 (Cancel or Escape).
int ExecuteMyLista(ProgramContext& context, QString& text, int& index);

// objectName "TextEdit": Label1, EditText, Coments, panel pPANEL with cmdOk and cmdCancel.
class TTextEdit : public QDialog {
    Q_OBJECT

public:
    static constexpr int kCtrlZResult = 3;

    explicit TTextEdit(QWidget* parent = nullptr);
    void setUp(const TTextEditParameters& parameters);
    QString text() const;

public Q_SLOTS:
    void reject() override; // closing the window is Cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cancel();

    QLabel* label_;
    QLabel* comment_;
    QLineEdit* edit_;
    QFrame* panel_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// objectName "Text2Edit": Label1, Label2, EditText1, EditText2, pPANEL with cmdOk and cmdCancel.
class TText2Edit : public QDialog {
    Q_OBJECT

public:
    explicit TText2Edit(QWidget* parent = nullptr);
    void setUp(const TText2EditParameters& parameters);
    TText2EditResult texts() const;

public Q_SLOTS:
    void reject() override; // closing the window is Cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cancel();

    QLabel* label1_;
    QLabel* label2_;
    QLineEdit* edit1_;
    QLineEdit* edit2_;
    QFrame* panel_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// objectName "dlgTableName3D": a heading panel in place of the title bar, the note Header, Label1 and the
// drop-down List, and pPANEL with cmdOk ("&Dalej") and cmdCancel.
class TdlgTableName3D : public QDialog {
    Q_OBJECT

public:
    explicit TdlgTableName3D(QWidget* parent = nullptr);
    void setUp(const TMyListaParameters& parameters);
    QComboBox* list() const { return list_; }

public Q_SLOTS:
    void reject() override; // closing the window is Cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged(int index);

    QLabel* heading_;
    QLabel* header_;
    QLabel* label_;
    QComboBox* list_;
    QFrame* top_;
    QFrame* panel_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace vantrel
