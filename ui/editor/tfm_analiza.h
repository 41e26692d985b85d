#pragma once

#include "core/subtitle/subtitle_document.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolBar;
class QToolButton;
class QUndoStack;

namespace vantrel {

class CurrentRowLink;
class EditorUndo;
class ProgramContext;
class SpellerComponent;
class TDravikDBGrid;
class TdlgSlownikTXT;
class TdlgWork;
class TFindDialog;
class TLineField;
class TSpinField;
struct SubtitleSaveResult;

// The subtitle editor: a modal window over one SubtitleDocument per showing. It recognises the file's
// format, shows the rows in a grid with the current row's fields under it, and offers conversion, time
// shifts, joining, dividing, deleting and inserting rows, the dictionary clean-up with its preview, the
// spelling check, search and saving. Every edit is one step of its undo stack.
//
// The window lives for the whole run of the program; the main window (or OpenSubtitleEditor) sets the
// file, the frame rate and the tag, then shows it modally with exec().
class TfmAnaliza : public QDialog {
    Q_OBJECT

public:
    explicit TfmAnaliza(ProgramContext& context, QWidget* parent = nullptr);
    ~TfmAnaliza() override;

    // The property paths of the editor's language section (dictionary editor, preview, editor).
    static QStringList translationPaths();

    // --- set before showing ---
    // Reads the file into a new document (its text as the line buffer, its encoding kept). Throws Error
    // when the file cannot be read; the window then keeps its previous document.
    void loadFile(const QString& path);
    QString fileName() const;
    // The film's frame rate ("23.976"); blank gives "25.000" when the window is shown.
    void setFps(const QString& fps);
    QString fps() const;
    // 1: automatic mode (the dictionary analysis runs once the file is loaded). Cleared on close.
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

    // --- what the window holds ---
    SubtitleDocument& document() { return *document_; }
    QUndoStack& undoStack();
    // The stack's keeper: undo and redo as the window does them, and the memory bound of the steps.
    EditorUndo& undoHistory() { return *undo_; }
    ProgramContext& context() { return context_; }
    SpellerComponent& speller() { return *Dict; }
    // Saved at least once during the last showing.
    bool savedThisShowing() const { return saved_; }
    // The first activation of this showing has happened (the file is detected and read).
    bool isActivated() const { return activated_; }
    // The document differs from what was last saved (or loaded): every way out asks before it goes.
    bool hasUnsavedChanges() const;

    // --- commands (each one undo step where it edits; questions through the message box) ---
    void cbFormatChange(int index);
    void gridTXTTitleClick(int column);
    void cmdSetTimeClick();
    void cmdJoinPrevClick();
    void cmdDivideClick();
    void cmdDelClick();
    void cmdPasteEmptyClick();
    void cmdSlownikClick();
    void cmdAnalizaSlClick();
    void cmdOrtoClick();
    void cmdSaveClick();
    void cmdSaveAsClick();
    void cmdFindClick();
    void cmdFirstClick();
    void cmdLastClick();
    void cmdStopClick();
    void cmdOkClick();
    // The find dialog's search (FindInText); true when a row was found.
    bool findDlgFind(const QString& text);

    // The widgets, by their component names.
    QLabel* Label1;
    QComboBox* cbFormat;
    QLabel* Label3;
    QLineEdit* EditFPS;
    QLabel* lbfrTime;
    QGroupBox* gbAnalSlow;
    QPushButton* cmdSlownik;
    QPushButton* cmdAnalizaSl;
    QCheckBox* cbCut;
    QCheckBox* cbReplace;
    QCheckBox* cbInteli;
    QCheckBox* cbView;
    QProgressBar* Postep1;
    QCheckBox* cbSpeed;
    QGroupBox* gbAnalOrto;
    QPushButton* cmdOrto;
    QProgressBar* Postep2;
    QToolBar* TB;
    QToolButton* cmdSetTime;
    QComboBox* cbTime;
    QSpinBox* CW;
    QToolButton* cmdJoinPrev;
    QToolButton* cmdDivide;
    QSpinBox* ILZ;
    QToolButton* cmdDel;
    QToolButton* cmdPasteEmpty;
    QToolButton* cmdUndo;
    QToolButton* cmdRedo;
    TDravikDBGrid* gridTXT;
    QFrame* pTIME;
    TSpinField* H1;
    TSpinField* M1;
    TSpinField* S1;
    TSpinField* H2;
    TSpinField* M2;
    TSpinField* S2;
    QLabel* lbEnd;
    TLineField* EditText;
    QFrame* pFRAME;
    TSpinField* FS;
    TSpinField* FE;
    TLineField* EditText1;
    QFrame* pPANEL;
    QLabel* Label2;
    QLabel* lbIlosc;
    QLabel* lbFieldNote; // why a line field shows a value as stored
    QPushButton* cmdSave;
    QPushButton* cmdSaveAs;
    QPushButton* cmdFind;
    QPushButton* cmdOk;
    QToolButton* cmdFirst;
    QToolButton* cmdLast;
    QPushButton* cmdStop;
    SpellerComponent* Dict;
    QAction* actUndo;
    QAction* actRedo;

    TdlgSlownikTXT* dictionaryEditor();
    TdlgWork* previewDialog();
    TFindDialog* findDialog() const { return findDlg_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void buildWidgets();
    QWidget* buildTop();
    QWidget* buildFields();
    QWidget* buildBottom();
    void setUpToolBar();

    void FormShow();
    void FormActivate();
    void FormCloseQuery();
    void RefreshLineFields();
    void H1Change(SubtitleColumn field);
    void ILZChange(int value);
    void updateCounter();
    void updateIdleState();
    void updateNotation();
    void setFormatIndexSilently(int index);
    void followDocumentFormat();
    void lockUnknownFormat();
    void applyFormatEnabling();
    void setUpColumns();
    void sizeColumns();
    void bindDocument();
    bool longOperationRunning() const;
    void afterLongOperation();
    bool askYesNo(const QString& question);
    void showInformation(const QString& text);
    void runSpellingCheck();
    bool askToSaveBeforeLeaving();
    SubtitleFormat convertedFormat() const;
    void fitTextColumn();
    void saveTo(const QString& chosenName);
    void afterSave(const SubtitleSaveResult& result);
    void translateBuiltTexts();

    ProgramContext& context_;
    QPointer<ProgramContext> contextAlive_; // null once the context is being destroyed
    std::unique_ptr<SubtitleDocument> document_;
    std::unique_ptr<EditorUndo> undo_;
    CurrentRowLink* link_ = nullptr;
    QPointer<TdlgSlownikTXT> dictionaryEditor_;
    QPointer<TdlgWork> preview_;
    TFindDialog* findDlg_ = nullptr;
    SubtitleFormat loadedFormat_ = SubtitleFormat::Unknown; // as detected when this showing read the file
    int tag_ = 0;
    bool activated_ = false;
    bool refilling_ = false;
    bool saved_ = false;
    bool formatLocked_ = false;
    int activationGeneration_ = 0;
};

} // namespace vantrel
