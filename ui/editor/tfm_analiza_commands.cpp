// The editor's commands: the line fields, the toolbar, the two analyses, search and saving. Each one
// calls one core operation; what it changes becomes one step of the undo stack.
#include "ui/editor/tfm_analiza.h"

#include "core/spelling/spelling_check.h"
#include "core/subtitle/subtitle_line_ops.h"
#include "core/subtitle/subtitle_model.h"
#include "core/subtitle/subtitle_search.h"
#include "core/subtitle/subtitle_timing.h"
#include "core/subtitle/subtitle_writer.h"
#include "ui/common/current_row_link.h"
#include "ui/common/dravik_db_grid.h"
#include "ui/common/long_operation.h"
#include "ui/common/message_box.h"
#include "ui/common/program_context.h"
#include "ui/common/run_command.h"
#include "ui/common/wait_window.h"
#include "ui/editor/dlg_slownik_txt.h"
#include "ui/editor/dlg_work.h"
#include "ui/editor/editor_undo.h"
#include "ui/editor/editor_widgets.h"
#include "ui/editor/line_field.h"
#include "ui/editor/save_check.h"
#include "ui/editor/speller_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QUndoStack>

namespace vantrel {
namespace {

// Undo ids of the line fields: consecutive edits of one field of one row are one step.
constexpr int kFieldEditId = 1000;

} // namespace

// Both the title and the question go through LookupMessage, so callers pass the untranslated
// message text. Only a Yes answer gives true; any other result of the box gives false.
bool TfmAnaliza::askYesNo(const QString& question) {
    return ShowKomunikat(context_, MessageIcon::Warning, context_.LookupMessage(QStringLiteral("Uwaga")),
                         context_.LookupMessage(question), {ButtonKind::Yes, ButtonKind::No}) == mrYes;
}

// Only the title is looked up here. The text is shown as given, so callers translate it
// themselves.
void TfmAnaliza::showInformation(const QString& text) {
    ShowKomunikat(context_, MessageIcon::Information, context_.LookupMessage(QStringLiteral("Informacja")),
                  text, {ButtonKind::Ok});
}

// --- the line fields -----------------------------------------------------------------------------------

void TfmAnaliza::H1Change(SubtitleColumn field) {
    // Returns without recording anything in these cases: while refilling_ is set, when there is no
    // table or no current row, or while a long operation runs.
    if (refilling_ || !document_->hasTable() || !document_->currentLine() || longOperationRunning())
        return;
    RunCommand(this, [&] {
        LineFields fields;
        fields.start = {H1->text(), M1->text(), S1->text(), FS->text()};
        fields.end = {H2->text(), M2->text(), S2->text(), FE->text()};
        // The text comes from the field that matches the document's notation: EditText for Time,
        // EditText1 otherwise.
        fields.text = document_->notation() == TimingNotation::Time ? EditText->text() : EditText1->text();
        // The undo id is kFieldEditId plus the field's enumerator, so a field whose enumerator is
        // 2 gets id 1002 and an edit of another field gets a different id.
        undo_->record(
            context_.LookupMessage(QStringLiteral("Edycja linii")),
            [&] { EditCurrentLine(*document_, fields, field); }, kFieldEditId + static_cast<int>(field));
    });
    // This runs after RunCommand returns, so the fields show the row as the document now holds it
    // rather than as typed.
    RefreshLineFields();
}

// --- the toolbar ---------------------------------------------------------------------------------------

void TfmAnaliza::cmdSetTimeClick() {
    if (!document_->hasTable())
        return;
    // The combo's index is cast straight to ShiftMode, so the item order must follow the enum; no
    // selection (-1) gives None.
    const ShiftMode mode =
        cbTime->currentIndex() < 0 ? ShiftMode::None : static_cast<ShiftMode>(cbTime->currentIndex());
    // The whole shift is one undo step. The LongOperation lives inside the recorded lambda, so its
    // STOP and progress cover exactly the shift.
    undo_->record(context_.LookupMessage(QStringLiteral("Przesunięcie czasu")), [&] {
        LongOperation operation(context_, this, cmdStop);
        ShiftTimes(*document_, mode, CW->value(), EditFPS->text(), operation.subtitleCallbacks(*document_));
    });
    // This is called after the step is recorded, whether or not the shift reached the end.
    afterLongOperation();
}

void TfmAnaliza::cmdJoinPrevClick() {
    // The join is checked before anything is recorded.
    if (!CanJoinWithPrevious(*document_))
        return;
    // Only askYesNo is filled in, so any question the join raises appears in the editor's warning
    // box.
    SubtitleCallbacks callbacks;
    callbacks.askYesNo = [this](const QString& question) {
        return askYesNo(question);
    };
    // The text column is refitted only when JoinWithPrevious reports that a join took place.
    bool joined = false;
    undo_->record(context_.LookupMessage(QStringLiteral("Połączenie linii")),
                  [&] { joined = JoinWithPrevious(*document_, callbacks); });
    if (joined)
        fitTextColumn();
}

void TfmAnaliza::cmdDivideClick() {
    if (!document_->hasTable())
        return;
    // The check box is read once, before the step starts, so toggling it during the walk has no
    // effect.
    const bool freeze = cbSpeed->isChecked();
    undo_->record(context_.LookupMessage(QStringLiteral("Podział linii")), [&] {
        LongOperation operation(context_, this, cmdStop);
        SubtitleCallbacks callbacks = operation.subtitleCallbacks(*document_);
        if (!freeze) {
            // The grid follows the walk at the pace of the window's repaints, not row by row.
            auto yield = callbacks.yield;
            // The previous yield is captured by value, because the callbacks object is replaced
            // here. The grid's row is synced first, and then the old yield, if any, runs.
            callbacks.yield = [this, yield] {
                link_->syncFromCore();
                if (yield)
                    yield();
            };
        }
        // With cbSpeed checked, the grid does not repaint for the whole division.
        gridTXT->setUpdatesEnabled(!freeze);
        try {
            DivideLongLines(*document_, ILZ->value(), callbacks);
        } catch (...) {
            // Updates are switched back on before rethrowing, so an exception from DivideLongLines
            // does not leave the grid frozen.
            gridTXT->setUpdatesEnabled(true);
            throw;
        }
        gridTXT->setUpdatesEnabled(true);
    });
    afterLongOperation();
}

void TfmAnaliza::cmdDelClick() {
    // Deleting needs a current row; DeleteCurrentLine may ask the user through askYesNo.
    if (!document_->hasTable() || !document_->currentLine())
        return;
    SubtitleCallbacks callbacks;
    callbacks.askYesNo = [this](const QString& question) {
        return askYesNo(question);
    };
    undo_->record(context_.LookupMessage(QStringLiteral("Usunięcie linii")),
                  [&] { DeleteCurrentLine(*document_, callbacks); });
}

void TfmAnaliza::cmdPasteEmptyClick() {
    if (!document_->hasTable())
        return;
    // The empty line is built from the same CW value and frame-rate text that the time shift uses.
    undo_->record(context_.LookupMessage(QStringLiteral("Wstawienie linii")),
                  [&] { InsertEmptyLine(*document_, CW->value(), EditFPS->text()); });
}

// --- the dictionary ------------------------------------------------------------------------------------

void TfmAnaliza::cmdSlownikClick() {
    // The dictionary editor runs modally, and no undo step is recorded here.
    dictionaryEditor()->exec();
}

void TfmAnaliza::cmdAnalizaSlClick() {
    if (!document_->hasTable())
        return;
    // The run hands the preview dialog four things: the document, the five check-box switches, the
    // editor's progress bar and STOP button, and the grid.
    AnalysisRun run;
    run.document = document_.get();
    run.switches.cut = cbCut->isChecked();
    run.switches.replace = cbReplace->isChecked();
    run.switches.inteli = cbInteli->isChecked();
    run.switches.view = cbView->isChecked();
    run.switches.speed = cbSpeed->isChecked();
    run.editorProgress = Postep1;
    run.editorWindow = this;
    run.editorStop = cmdStop;
    run.editorGrid = gridTXT;
    // recordApply lets the preview wrap its apply in one undo step labelled with the analysis
    // name.
    run.recordApply = [this](const std::function<void()>& apply) {
        undo_->record(context_.LookupMessage(QStringLiteral("Analiza słownikowa")), apply);
    };
    previewDialog()->RunDictionaryAnalysis(run);
    // After the run the document goes back to its first row, and then the counter is refreshed.
    document_->first();
    afterLongOperation();
    updateCounter();
}

// --- spelling ------------------------------------------------------------------------------------------

void TfmAnaliza::cmdOrtoClick() {
    if (!document_->hasTable())
        return;
    SpellingRunResult result;
    {
        // The inner block ends the LongOperation before afterLongOperation and before any message
        // box.
        LongOperation operation(context_, this, cmdStop);
        SpellingRunHooks hooks;
        hooks.host = &operation; // yields, and its token is the STOP
        // The maximum is kept at least 1 and the value never exceeds it. For example, maximum 0
        // and position 3 give maximum 1 and value 1.
        hooks.progress = [this](int position, int maximum) {
            Postep2->setMaximum(std::max(1, maximum));
            Postep2->setValue(std::min(position, std::max(1, maximum)));
        };
        // Each corrected row is its own undo step, and each one marks the document changed.
        hooks.storeText = [this](int row, const QString& text) {
            undo_->record(context_.LookupMessage(QStringLiteral("Poprawka pisowni")), [&] {
                document_->setText(row, text);
                document_->setChanged(true);
            });
        };
        result = RunSpellingCheck(*document_, Dict->speller(), Dict->asker(this), hooks);
    }
    afterLongOperation();
    // A speller that failed to load is reported with the speller's own error texts. Any other
    // non-empty error is shown under the user-dictionary save message.
    if (result.state == kSpellStateLoadFailed) {
        const SpellerTexts& texts = Dict->texts();
        ShowKomunikat(context_, MessageIcon::Error, texts.text(QStringLiteral("spOError")),
                      texts.text(QStringLiteral("spOErrorLoad")) + u'\n' + result.error, {ButtonKind::Ok});
    } else if (!result.error.isEmpty()) {
        showInformation(
            context_.LookupMessage(QStringLiteral("Nie udało się zapisać słowa w słowniku użytkownika:")) +
            u'\n' + result.error);
    }
}

// --- search --------------------------------------------------------------------------------------------

void TfmAnaliza::cmdFindClick() {
    // The find dialog is shown modelessly and brought to the front. Its field gets the focus with
    // its text selected, so typing replaces the last search.
    findDlg_->show();
    findDlg_->raise();
    findDlg_->activateWindow();
    findDlg_->field()->setFocus();
    findDlg_->field()->selectAll();
}

bool TfmAnaliza::findDlgFind(const QString& text) {
    if (!document_->hasTable())
        return false;
    // A failed search only beeps; it returns false and leaves the document as it was.
    const bool found = FindInText(*document_, text);
    if (!found)
        QApplication::beep();
    return found;
}

// --- saving and closing --------------------------------------------------------------------------------

void TfmAnaliza::cmdSaveClick() {
    // CheckBeforeSave chooses the path. Cancel stops, SaveElsewhere hands over to Save As, and
    // Save writes to the document's own path.
    switch (CheckBeforeSave(context_, *document_)) {
    case SaveCheck::Cancel:
        return;
    case SaveCheck::SaveElsewhere:
        cmdSaveAsClick();
        return;
    case SaveCheck::Save:
        break;
    }
    SubtitleSaveResult result;
    {
        LongOperation operation(context_, this, cmdStop);
        result = SaveSubtitleFile(*document_, operation.subtitleCallbacks(*document_));
    }
    afterLongOperation();
    afterSave(result);
}

// Gives the current format only when it differs from the one detected at load time. A document
// still in its loaded format gives Unknown, meaning "not converted".
SubtitleFormat TfmAnaliza::convertedFormat() const {
    const SubtitleFormat now = document_->format();
    return now != loadedFormat_ ? now : SubtitleFormat::Unknown;
}

void TfmAnaliza::cmdSaveAsClick() {
    const QFileInfo current(document_->path());
    // A converted document offers its new format's extension, not the original's.
    const SubtitleFormat converted = convertedFormat();
    // For example, an unconverted "a.txt" gives suffix "txt", extension ".txt" and filter "*.txt".
    // An empty suffix gives the filter "*".
    const QString suffix =
        converted != SubtitleFormat::Unknown ? UsualFileExtension(converted) : current.suffix();
    const QString extension = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    QFileDialog saveDlg(this, context_.LookupMessage(QStringLiteral("Podaj nową nazwę pliku:")),
                        current.absolutePath(), QStringLiteral("*") + extension);
    saveDlg.setObjectName(QStringLiteral("saveDlg"));
    saveDlg.setAcceptMode(QFileDialog::AcceptSave);
    saveDlg.setFileMode(QFileDialog::AnyFile);
    // The default suffix is appended only when the user types a name without one: the converted
    // format's extension, or otherwise "txt".
    saveDlg.setDefaultSuffix(converted != SubtitleFormat::Unknown ? suffix : QStringLiteral("txt"));
    saveDlg.setSizeGripEnabled(true);
    // A rejected dialog, or one with no file chosen, saves nothing.
    if (saveDlg.exec() != QDialog::Accepted || saveDlg.selectedFiles().isEmpty())
        return;
    saveTo(saveDlg.selectedFiles().constFirst());
}

void TfmAnaliza::saveTo(const QString& chosenName) {
    // The dialog asked about the name it was given; the old extension can make it another file.
    const SubtitleFormat converted = convertedFormat();
    // SaveAsFileName derives the final name from the old path, the chosen name and the converted
    // format. The extra question is asked only when that name is a different existing file.
    const QString target = SaveAsFileName(document_->path(), chosenName, converted);
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(chosenName).absoluteFilePath() &&
        QFileInfo::exists(target)) {
        // "%s" in the translated question is replaced by the target path.
        const QString question = context_.LookupMessage(QStringLiteral("Plik %s już istnieje. Zastąpić?"))
                                     .replace(QStringLiteral("%s"), target);
        if (ShowKomunikat(context_, MessageIcon::Question, context_.LookupMessage(QStringLiteral("Pytanie")),
                          question, {ButtonKind::Yes, ButtonKind::No}) != mrYes)
            return;
    }
    SubtitleSaveResult result;
    {
        LongOperation operation(context_, this, cmdStop);
        // The save receives the chosen name and the converted format, and the stop and progress
        // hooks come from the LongOperation.
        result =
            SaveSubtitleFileAs(*document_, chosenName, operation.subtitleCallbacks(*document_), converted);
    }
    afterLongOperation();
    afterSave(result);
}

void TfmAnaliza::afterSave(const SubtitleSaveResult& result) {
    // Both halves of hasUnsavedChanges are cleared: the undo stack is marked clean and the
    // document's changed flag is reset.
    saved_ = true;
    undo_->markSaved();
    document_->setChanged(false);
    // Each of the two notes is shown only when its case occurred: the switch to UTF-8, or a count
    // of replaced bytes.
    if (result.switchedToUtf8)
        showInformation(context_.LookupMessage(QStringLiteral(
            "Plik zawiera znaki, których nie ma w kodowaniu Windows-1250, dlatego zapisano go w UTF-8.")));
    if (result.replacedBytes > 0)
        showInformation(
            context_
                .LookupMessage(QStringLiteral("Plik zawierał bajty, które nie są tekstem w jego kodowaniu "
                                              "(%1); zapisano je jako znak zastępczy U+FFFD."))
                .arg(result.replacedBytes));
}

bool TfmAnaliza::hasUnsavedChanges() const {
    // Any step between the saved state and now (a join or a shift as much as the clean-up) is work
    // the user would lose; a step undone back to the saved state is none.
    return document_->changed() || !undo_->stack().isClean();
}

// Gives true when the window may be left, and false to stay in the editor.
bool TfmAnaliza::askToSaveBeforeLeaving() {
    if (!hasUnsavedChanges())
        return true;
    const int answer =
        ShowKomunikat(context_, MessageIcon::Question, context_.LookupMessage(QStringLiteral("Pytanie")),
                      context_.LookupMessage(QStringLiteral("Plik został zmieniony. Zapisać?")),
                      {ButtonKind::Yes, ButtonKind::No, ButtonKind::Cancel});
    if (answer == mrNo)
        return true;
    if (answer != mrYes)
        return false; // Cancel or Escape: back to the editor
    // A save that fails, or that the user called off, keeps the window open, so that nothing is lost.
    return RunCommand(this, [this] { cmdSaveClick(); }) && !hasUnsavedChanges();
}

// The dialog is accepted only when there is nothing to save, the user declined, or the save went
// through.
void TfmAnaliza::cmdOkClick() {
    if (askToSaveBeforeLeaving())
        accept();
}

} // namespace vantrel
