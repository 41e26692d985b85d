#pragma once

#include "core/dictionary/dictionary_analysis.h"
#include "core/dictionary/preview_model.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

#include <functional>

class QAction;
class QStyledItemDelegate;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QFrame;

namespace vantrel {

class ProgramContext;
class SubtitleDocument;
class TDravikDBGrid;

// What one dictionary clean-up works on: the editor's document, switches, grid and progress bar, and
// how the editor records the apply as one undo step.
struct AnalysisRun {
    SubtitleDocument* document = nullptr;
    AnalysisSwitches switches;
    QProgressBar* editorProgress = nullptr;
    QWidget* editorWindow = nullptr; // runs the pass without preview (its STOP button stops it)
    QPushButton* editorStop = nullptr;
    const TDravikDBGrid* editorGrid = nullptr; // the preview's key columns copy its widths and fonts
    // Runs apply (which writes the proposals into the document) as one undo step. Unset: applies.
    std::function<void(const std::function<void()>& apply)> recordApply;
};

// The preview of the dictionary clean-up ("Podgląd analizy słownikowej"): every proposed change with its
// mark ("D" the line goes, "R" its text changes), progress and STOP while the pass runs, a pop-up menu
// dropping one or all proposals, and Zastosuj, which applies what is left.
class TdlgWork : public QDialog {
    Q_OBJECT

public:
    // The pass of the last RunDictionaryAnalysis in the preview has run to its end.
    bool passDone() const { return started_ && !running_; }
    explicit TdlgWork(ProgramContext& context, QWidget* parent = nullptr);
    ~TdlgWork() override;

    // The clean-up: with the preview switch the dialog is shown and the pass runs in it (the user then
    // applies or drops the proposals); without it the pass runs in the editor and everything found is
    // applied at once. Returns true when changes were applied. Not re-entrant.
    bool RunDictionaryAnalysis(const AnalysisRun& run);

    PreviewModel& model() { return model_; }
    // The background of the part of a text that the change touches.
    static QColor changeMarkColour();

    // --- the dialog's own commands ---
    void cmdZastosujClick();
    void cmdDelClick(); // "Anuluj pozycję"
    void cmdAllClick(); // "Anuluj wszystkie pozycje"
    void gridWorkTitleClick(int column);

    TDravikDBGrid* gridWork;
    QProgressBar* Postep;
    QFrame* pPANEL;
    QLabel* Label1;
    QLabel* lbIlosc;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* cmdZastosuj;
    QPushButton* cmdOk;
    QPushButton* cmdStop;
    QMenu* pmWork;
    QAction* cmdDel;
    QAction* cmdAll;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormActivate();
    void AnalyseLines(QWidget* window, QPushButton* stop, bool inDialog);
    bool applyRows();
    void setUpColumns();
    void updateMenu();

    ProgramContext& context_;
    PreviewModel model_;
    QStyledItemDelegate* changeMark_ = nullptr;
    AnalysisRun run_;
    bool started_ = false;
    bool applied_ = false;
    bool running_ = false;
};

} // namespace vantrel
