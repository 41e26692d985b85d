/*
 * A dialog that edits the store's two phrase lists: phrases to cut on one tab and find/replace
 * pairs on the other. Each grid shows a PhraseTableModel over a store list, and a CurrentRowLink
 * keeps the grid's selection and the list's current row in step. The lists' row and reset signals
 * also copy the current entry into the edit fields, with synchronising_ keeping that copy from
 * being written back as an edit. Typing edits the current entry, Add and Remove act on the visible
 * tab's list, and Close saves both lists and reports sharing conflicts.
 */
#include "ui/editor/dlg_slownik_txt.h"

#include "core/dictionary/dictionary_store.h"
#include "ui/common/accessible_names.h"
#include "ui/common/current_row_link.h"
#include "ui/common/dravik_db_grid.h"
#include "ui/common/input_dialogs.h"
#include "ui/common/program_context.h"
#include "ui/common/run_command.h"
#include "ui/common/sharing_report.h"
#include "ui/common/window_flags.h"
#include "ui/editor/phrase_table_model.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vantrel {
namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    // No button takes Enter as the default; the dialog's event filter routes Enter to Add instead.
    button->setAutoDefault(false);
    return button;
}

TDravikDBGrid* makeGrid(QWidget* parent, const char* name) {
    auto* grid = new TDravikDBGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return grid;
}

QLineEdit* makeField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

} // namespace

TdlgSlownikTXT::TdlgSlownikTXT(ProgramContext& context, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), context_(context) {
    setObjectName(QStringLiteral("dlgSlownikTXT"));
    setWindowTitle(QStringLiteral("Słownik tekstowy"));

    DictionaryStore& store = context.dictionary();
    cutModel_ = new PhraseTableModel(store.cutList(), this);
    replaceModel_ = new PhraseTableModel(store.replaceList(), this);

    pgSlownik = new QTabWidget(this);
    pgSlownik->setObjectName(QStringLiteral("pgSlownik"));
    pgSlownik->setTabPosition(QTabWidget::South);
    // Pages get no parent here; addTab reparents them into the tab widget.
    tsWytnij = new QWidget;
    tsWytnij->setObjectName(QStringLiteral("tsWytnij"));
    tsZamien = new QWidget;
    tsZamien->setObjectName(QStringLiteral("tsZamien"));
    pgSlownik->addTab(tsWytnij, QStringLiteral("Wytnij"));
    pgSlownik->addTab(tsZamien, QStringLiteral("Zamień"));

    EditFINDCut = makeField(tsWytnij, "EditFINDCut");
    gridSlownikCUT = makeGrid(tsWytnij, "gridSlownikCUT");
    SetAccessibleTextKeys(EditFINDCut, QStringLiteral("Fraza do wycięcia"));
    SetAccessibleTextKeys(gridSlownikCUT, QStringLiteral("Frazy do wycięcia"),
                          QStringLiteral("Frazy słownika usuwane z napisów"));
    auto* cutLayout = new QVBoxLayout(tsWytnij);
    cutLayout->addWidget(EditFINDCut);
    cutLayout->addWidget(gridSlownikCUT, 1);

    EditFINDReplace = makeField(tsZamien, "EditFINDReplace");
    EditNEWReplace = makeField(tsZamien, "EditNEWReplace");
    gridSlownikReplace = makeGrid(tsZamien, "gridSlownikReplace");
    SetAccessibleTextKeys(EditFINDReplace, QStringLiteral("Szukana fraza"));
    SetAccessibleTextKeys(EditNEWReplace, QStringLiteral("Zamień na"));
    SetAccessibleTextKeys(gridSlownikReplace, QStringLiteral("Frazy do zamiany"),
                          QStringLiteral("Frazy słownika i ich zamienniki"));
    auto* replaceLayout = new QGridLayout(tsZamien);
    replaceLayout->addWidget(EditFINDReplace, 0, 0);
    replaceLayout->addWidget(EditNEWReplace, 0, 1);
    replaceLayout->addWidget(gridSlownikReplace, 1, 0, 1, 2);
    replaceLayout->setRowStretch(1, 1);

    pPANEL = new QFrame(this);
    pPANEL->setObjectName(QStringLiteral("pPANEL"));
    pPANEL->setFrameShape(QFrame::StyledPanel);
    cmdADD = makeButton(pPANEL, "cmdADD", QStringLiteral("&Dodaj"), QStringLiteral("Dodaje pozycję"));
    cmdRemove = makeButton(pPANEL, "cmdRemove", QStringLiteral("&Usuń"), QStringLiteral("Kasuje pozycję"));
    cmdOk = makeButton(pPANEL, "cmdOk", QStringLiteral("&Zamknij"), QStringLiteral("Zamyka okienko"));
    auto* panel = new QHBoxLayout(pPANEL);
    panel->addWidget(cmdADD);
    panel->addWidget(cmdRemove);
    panel->addStretch();
    panel->addWidget(cmdOk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgSlownik, 1);
    layout->addWidget(pPANEL);
    // 542 x 361 unless the layouts need more in either dimension, e.g. with larger fonts, since
    // expandedTo keeps the larger of each.
    setFixedSize(QSize(542, 361).expandedTo(minimumSizeHint()));

    PhraseListModel* cut = store.cutList();
    PhraseListModel* replace = store.replaceList();
    // Each link reads and sets the current row through these lambdas, so the row the grid follows
    // is the store list's, shared with every other user of that list.
    cutLink_ = new CurrentRowLink(
        gridSlownikCUT, cutModel_, [cut] { return cut->currentRow(); },
        [cut](int row) { cut->setCurrentRow(row); }, this);
    replaceLink_ = new CurrentRowLink(
        gridSlownikReplace, replaceModel_, [replace] { return replace->currentRow(); },
        [replace](int row) { replace->setCurrentRow(row); }, this);
    // Slots run in connection order, so the grid moves to the new row before the fields are
    // refilled.
    connect(cut, &PhraseListModel::currentRowChanged, cutLink_, &CurrentRowLink::showRow);
    connect(replace, &PhraseListModel::currentRowChanged, replaceLink_, &CurrentRowLink::showRow);
    connect(cut, &PhraseListModel::currentRowChanged, this, &TdlgSlownikTXT::cutRowShown);
    connect(replace, &PhraseListModel::currentRowChanged, this, &TdlgSlownikTXT::replaceRowShown);
    // A row edited elsewhere (a list reopened) shows in the fields too.
    connect(cut, &QAbstractItemModel::modelReset, this, &TdlgSlownikTXT::cutRowShown);
    connect(replace, &QAbstractItemModel::modelReset, this, &TdlgSlownikTXT::replaceRowShown);

    // The two replace columns, 253 + 260, take the same 513 px as the single cut column.
    gridSlownikCUT->setColumnWidth(0, 513);
    gridSlownikReplace->setColumnWidth(0, 253);
    gridSlownikReplace->setColumnWidth(1, 260);

    connect(EditFINDCut, &QLineEdit::textChanged, this, &TdlgSlownikTXT::EditFINDCutChange);
    connect(EditFINDReplace, &QLineEdit::textChanged, this, &TdlgSlownikTXT::EditFINDReplaceChange);
    connect(EditNEWReplace, &QLineEdit::textChanged, this, &TdlgSlownikTXT::EditFINDReplaceChange);
    connect(cmdADD, &QPushButton::clicked, this, [this] { RunCommand(this, [this] { cmdADDClick(); }); });
    connect(cmdRemove, &QPushButton::clicked, this,
            [this] { RunCommand(this, [this] { cmdRemoveClick(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { RunCommand(this, [this] { cmdOkClick(); }); });

    // Keys are seen by the dialog before its controls: Enter anywhere adds an entry.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    KeepControlsNamed(this);
}

TdlgSlownikTXT::~TdlgSlownikTXT() = default;

void TdlgSlownikTXT::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TdlgSlownikTXT::FormShow() {
    synchronising_ = false;
    // Each showing starts on the cut tab at the first cut phrase when there is one; an empty list
    // keeps its current row.
    pgSlownik->setCurrentWidget(tsWytnij);
    EditFINDCut->setFocus();
    PhraseListModel* cut = context_.dictionary().cutList();
    if (cut->rowCount() > 0)
        cut->setCurrentRow(0);
    // The grids are moved to the lists' current rows before the fields are filled from those same
    // rows.
    cutLink_->syncFromCore();
    replaceLink_->syncFromCore();
    cutRowShown();
    replaceRowShown();
    // Column titles are looked up on every showing, so they follow the current language's
    // messages.
    cutModel_->setTitles({context_.LookupMessage(QStringLiteral("Wytnij"))});
    replaceModel_->setTitles({context_.LookupMessage(QStringLiteral("Wyszukaj")),
                              context_.LookupMessage(QStringLiteral("Zamień na"))});
}

bool TdlgSlownikTXT::eventFilter(QObject* watched, QEvent* event) {
    // Only while visible: Return and keypad Enter both run Add, and the key is consumed, so
    // neither a field nor a grid receives it.
    if (event->type() == QEvent::KeyPress && isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunCommand(this, [this] { cmdADDClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TdlgSlownikTXT::cutTabActive() const {
    return pgSlownik->currentWidget() == tsWytnij;
}

void TdlgSlownikTXT::cutRowShown() {
    const PhraseListModel* cut = context_.dictionary().cutList();
    // textChanged fires synchronously inside setText; without the flag, EditFINDCutChange would
    // write the shown phrase back into the list as an edit.
    synchronising_ = true;
    EditFINDCut->setText(cut->phrase(cut->currentRow()).find);
    synchronising_ = false;
}

void TdlgSlownikTXT::replaceRowShown() {
    const PhraseListModel* replace = context_.dictionary().replaceList();
    const Phrase phrase = replace->phrase(replace->currentRow());
    // Both fields are set under one flag, so a half-updated pair (the new find with the old
    // replacement) is never written back.
    synchronising_ = true;
    EditFINDReplace->setText(phrase.find);
    EditNEWReplace->setText(phrase.replacement);
    synchronising_ = false;
}

void TdlgSlownikTXT::EditFINDCutChange() {
    if (synchronising_)
        return;
    // A cut entry carries no replacement, so an empty one is written along with the phrase.
    context_.dictionary().cutList()->editCurrent({EditFINDCut->text(), QString()});
}

void TdlgSlownikTXT::EditFINDReplaceChange() {
    if (synchronising_)
        return;
    // Both fields share this handler, so an edit to either one rewrites the whole current pair.
    context_.dictionary().replaceList()->editCurrent({EditFINDReplace->text(), EditNEWReplace->text()});
}

void TdlgSlownikTXT::cmdADDClick() {
    const QString caption = context_.LookupMessage(QStringLiteral("Podaj tekst:"));
    if (cutTabActive()) {
        // The parameter block belongs to the context and keeps whatever the previous caller set,
        // so every field the editor reads is set before each run.
        TTextEditParameters& p = context_.textEditParameters;
        p.Caption = caption;
        p.Flat = true;
        p.AutoSelect = true;
        p.FormColor = context_.layout.HINT_TXT;
        p.PanelColor = context_.layout.WINDOWS_MSG_PANEL;
        p.EditColor = context_.layout.WINDOWS_POLA;
        p.Value.clear();
        // The field says what it takes, not "Wartość 1:".
        p.Label = context_.LookupMessage(QStringLiteral("Fraza do wycięcia:"));
        QString text;
        // Only a return value of 1 inserts the text, placed before the current row.
        if (ExecuteTextEdit(context_, text) == 1)
            context_.dictionary().cutList()->insertBeforeCurrent({text, QString()});
    } else {
        TText2EditParameters& p = context_.text2EditParameters;
        p.Caption = caption;
        p.Flat = true;
        p.AutoSelect = true;
        p.FormColor = context_.layout.HINT_TXT;
        p.PanelColor = context_.layout.WINDOWS_MSG_PANEL;
        p.EditColor = context_.layout.WINDOWS_POLA;
        p.Value1.clear();
        p.Value2.clear();
        p.Label1 = context_.LookupMessage(QStringLiteral("Szukana fraza:"));
        p.Label2 = context_.LookupMessage(QStringLiteral("Zamień na:"));
        const TText2EditResult result = ExecuteText2Edit(context_);
        // A pair is inserted only when both texts are non-empty, so a half-filled entry adds
        // nothing.
        if (!result.Text1.isEmpty() && !result.Text2.isEmpty())
            context_.dictionary().replaceList()->insertBeforeCurrent({result.Text1, result.Text2});
    }
}

void TdlgSlownikTXT::cmdRemoveClick() {
    // Remove acts only on the list of the visible tab.
    if (cutTabActive())
        context_.dictionary().cutList()->removeCurrent();
    else
        context_.dictionary().replaceList()->removeCurrent();
}

void TdlgSlownikTXT::cmdOkClick() {
    DictionaryStore& store = context_.dictionary();
    // Both lists are stored before anything is reported, so a conflict in the cut list does not
    // keep the replace list from being saved.
    const DictionaryStore::SaveReport cut = store.StoreCutList(context_.CanWrite);
    const DictionaryStore::SaveReport replace = store.StoreReplaceList(context_.CanWrite);
    // The conflict lines of both lists go into one report, and the dialog is accepted whatever the
    // report holds.
    ShowSharingConflicts(context_, {},
                         DictionaryConflictLines(context_, cut) + DictionaryConflictLines(context_, replace));
    accept();
}

} // namespace vantrel
