/*
 * Builds the preview dialog of the dictionary clean-up and drives one analysis run through it.
 * RunDictionaryAnalysis stores the run and either shows the dialog modally, where the first
 * activation starts AnalyseLines with the dialog's own progress bar and STOP, or runs AnalyseLines
 * at once in the editor window. AnalyseLines fills model_ with the proposals and setUpColumns lays
 * the grid out for them. The pop-up menu and Zastosuj then drop or apply rows, and without the
 * preview switch applyRows runs straight after the pass. The flags started_, running_ and applied_
 * keep a pass from starting twice, hold off commands and closing while it runs, and carry the
 * result back.
 */
#include "ui/editor/dlg_work.h"

#include "core/dictionary/dictionary_store.h"
#include "core/subtitle/subtitle_document.h"
#include "ui/common/accessible_names.h"
#include "ui/common/dravik_db_grid.h"
#include "ui/common/layout_apply.h"
#include "ui/common/long_operation.h"
#include "ui/common/program_context.h"
#include "ui/common/run_command.h"
#include "ui/common/wait_window.h"
#include "ui/common/window_flags.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel {
namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Bold works on a copy of the label's own font, so only this label changes.
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    // Not auto-default, so a button that takes focus does not become the one Enter presses.
    button->setAutoDefault(false);
    return button;
}

// The old and the new text of a proposal with the part that changes standing out: bold, on the mark colour.
class ChangeMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant start = index.data(PreviewModel::ChangeStartRole);
        const QVariant length = index.data(PreviewModel::ChangeLengthRole);
        // A cell without both change roles is painted the ordinary way.
        if (!start.isValid() || !length.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        // The text is taken out of the option so drawControl paints only background, selection and
        // focus; the text is then drawn below in three pieces.
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget); // background and selection
        const QRect area =
            style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(3, 0, -3, 0);

        // Both bounds are clamped to the text. For "abcdef" with start 4 and length 5, from is 4
        // and count is clamp(5, 0, 2) = 2, giving "abcd", "ef" and "". A start of 9 gives from 6
        // and count 0.
        const int from = std::clamp(start.toInt(), 0, int(text.size()));
        const int count = std::clamp(length.toInt(), 0, int(text.size()) - from);
        const QString pieces[3] = {text.left(from), text.mid(from, count), text.mid(from + count)};
        QFont changedFont = item.font;
        changedFont.setBold(true);
        const bool selected = item.state & QStyle::State_Selected;
        painter->save();
        painter->setClipRect(area);
        int x = area.left();
        // The pieces are drawn left to right, and x moves on by each piece's width in its own
        // font, so the bold middle piece takes its wider room.
        for (int i = 0; i < 3; ++i) {
            const QFont& font = i == 1 ? changedFont : item.font;
            const QFontMetrics metrics(font);
            const int width = metrics.horizontalAdvance(pieces[i]);
            const QRect box(x, area.top(), width, area.height());
            // Only the changed piece gets the mark background, inset one pixel at the top and
            // bottom.
            if (i == 1)
                painter->fillRect(box.adjusted(0, 1, 0, -1), TdlgWork::changeMarkColour());
            painter->setFont(font);
            // On a selected row the unchanged pieces use the highlighted text colour, while the
            // changed piece keeps the normal text colour because it stands on the mark colour.
            painter->setPen(
                item.palette.color(selected && i != 1 ? QPalette::HighlightedText : QPalette::Text));
            painter->drawText(box, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, pieces[i]);
            x += width;
        }
        painter->restore();
    }
};

void setMaroon(QWidget* widget) {
    QPalette palette = widget->palette();
    // Both roles are set, so the same call colours a label (WindowText) or a button (ButtonText).
    palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    palette.setColor(QPalette::ButtonText, QColor(128, 0, 0));
    widget->setPalette(palette);
}

} // namespace

TdlgWork::TdlgWork(ProgramContext& context, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), context_(context) {
    setObjectName(QStringLiteral("dlgWork"));
    setWindowTitle(QStringLiteral("Podgląd analizy słownikowej"));

    gridWork = new TDravikDBGrid(this);
    gridWork->setObjectName(QStringLiteral("gridWork"));
    SetAccessibleTextKeys(gridWork, QStringLiteral("Proponowane zmiany"),
                          QStringLiteral("Linie, które analiza zmieni (R) lub usunie (D), z nowym tekstem"));
    gridWork->setModel(&model_);
    gridWork->setContextMenuPolicy(Qt::CustomContextMenu);
    // The delegate is owned by the grid and is attached to columns only in setUpColumns.
    changeMark_ = new ChangeMarkDelegate(gridWork);
    Postep = new QProgressBar(this);
    Postep->setObjectName(QStringLiteral("Postep"));
    // A placeholder range; AnalyseLines and applyRows set the real one from the row count.
    Postep->setRange(0, 100);
    Postep->setValue(0);
    Postep->setTextVisible(false);

    pPANEL = new QFrame(this);
    pPANEL->setObjectName(QStringLiteral("pPANEL"));
    pPANEL->setFrameShape(QFrame::StyledPanel);
    Label1 = makeLabel(pPANEL, "Label1", QStringLiteral("Pozycji: "), false);
    lbIlosc = makeLabel(pPANEL, "lbIlosc", QStringLiteral("0"), true);
    setMaroon(lbIlosc);
    Label2 = makeLabel(pPANEL, "Label2", QStringLiteral("D - Do usunięcia"), true);
    Label3 = makeLabel(pPANEL, "Label3", QStringLiteral("R - Zmieniono"), true);
    cmdZastosuj = makeButton(pPANEL, "cmdZastosuj", QStringLiteral("&Zastosuj"),
                             QStringLiteral("Wprowadza zmiany z listy"));
    cmdOk = makeButton(pPANEL, "cmdOk", QStringLiteral("Z&amknij"), QStringLiteral("Zamyka okienko"));
    cmdStop =
        makeButton(pPANEL, "cmdStop", QStringLiteral("STOP"), QStringLiteral("Przerywa bieżącą operację"));
    QFont stopFont = cmdStop->font();
    stopFont.setBold(true);
    cmdStop->setFont(stopFont);
    setMaroon(cmdStop);
    // STOP starts disabled here; during a pass in the dialog it is handed to LongOperation as the
    // stop button.
    cmdStop->setEnabled(false);

    auto* legend = new QVBoxLayout;
    legend->addWidget(Label2);
    legend->addWidget(Label3);
    auto* panel = new QHBoxLayout(pPANEL);
    panel->addWidget(Label1);
    panel->addWidget(lbIlosc);
    panel->addSpacing(16);
    panel->addLayout(legend);
    panel->addStretch();
    panel->addWidget(cmdStop);
    panel->addWidget(cmdZastosuj);
    panel->addWidget(cmdOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridWork, 1);
    layout->addWidget(Postep);
    layout->addWidget(pPANEL);
    // The size is fixed at 628 by 446, or larger if the layout's minimum needs more.
    setFixedSize(QSize(628, 446).expandedTo(minimumSizeHint()));

    pmWork = new QMenu(this);
    pmWork->setObjectName(QStringLiteral("pmWork"));
    cmdDel = pmWork->addAction(QStringLiteral("Anuluj pozycję"));
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    cmdAll = pmWork->addAction(QStringLiteral("Anuluj wszystkie pozycje"));
    cmdAll->setObjectName(QStringLiteral("cmdAll"));
    connect(pmWork, &QMenu::aboutToShow, this, &TdlgWork::updateMenu);
    // The menu's enabled state is refreshed before it pops up, and the point, which comes in
    // viewport coordinates, is mapped from the grid's viewport.
    connect(gridWork, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        updateMenu();
        pmWork->popup(gridWork->viewport()->mapToGlobal(at));
    });
    connect(cmdDel, &QAction::triggered, this, [this] { RunCommand(this, [this] { cmdDelClick(); }); });
    connect(cmdAll, &QAction::triggered, this, [this] { RunCommand(this, [this] { cmdAllClick(); }); });
    connect(cmdZastosuj, &QPushButton::clicked, this,
            [this] { RunCommand(this, [this] { cmdZastosujClick(); }); });
    // Zamknij only rejects; done() refuses while a pass runs, and nothing is applied.
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::reject);
    connect(gridWork->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { RunCommand(this, [&] { gridWorkTitleClick(column); }); });
    // The count label follows single removals and full clears; sorting leaves the count as it is.
    connect(&model_, &QAbstractItemModel::rowsRemoved, this,
            [this] { lbIlosc->setText(QString::number(model_.rowCount())); });
    connect(&model_, &QAbstractItemModel::modelReset, this,
            [this] { lbIlosc->setText(QString::number(model_.rowCount())); });
    // The model is empty at this point, so both menu actions start disabled.
    updateMenu();
    KeepControlsNamed(this);
}

TdlgWork::~TdlgWork() = default;

QColor TdlgWork::changeMarkColour() {
    return {255, 214, 102};
}

void TdlgWork::updateMenu() {
    const bool any = model_.rowCount() > 0;
    cmdDel->setEnabled(any);
    cmdAll->setEnabled(any);
}

bool TdlgWork::RunDictionaryAnalysis(const AnalysisRun& run) {
    // Returns false without doing anything while a pass is running or when the run has no
    // document.
    if (running_ || !run.document)
        return false;
    run_ = run;
    // Both flags are reset per run so that FormActivate starts this run's pass exactly once.
    started_ = false;
    applied_ = false;
    // With the preview switch on a dialog that is not yet shown, exec blocks until the dialog
    // closes; otherwise the pass runs here in the editor window (or in the dialog when the run has
    // none), with the editor's STOP.
    if (run.switches.view && !isVisible()) {
        // The pass runs once the dialog is up (FormActivate); the user applies or drops the proposals.
        exec();
    } else {
        AnalyseLines(run.editorWindow ? run.editorWindow : this, run.editorStop, run.switches.view);
    }
    // Without the preview, everything found is applied at once; with it, applying happens only
    // through Zastosuj.
    if (!run.switches.view)
        applyRows();
    // The rows are cleared after every run so the next one starts from an empty table.
    model_.clear(); // the preview table is closed
    return applied_;
}

void TdlgWork::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The menu takes the style sheet of the current layout at each show.
    pmWork->setStyleSheet(MenuStyleSheet(context_.layout));
    // The pass starts on the first activation; a platform that activates no window still gets it.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            FormActivate();
    });
}

void TdlgWork::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Activation also starts the pass; the started_ guard in FormActivate turns whichever of the
    // two comes second into a no-op.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TdlgWork::FormActivate() {
    // Runs once per run, never during a pass, and never when the dialog is shown without a
    // document set by RunDictionaryAnalysis.
    if (started_ || running_ || !run_.document)
        return;
    started_ = true;
    AnalyseLines(this, cmdStop, true);
}

void TdlgWork::AnalyseLines(QWidget* window, QPushButton* stop, bool inDialog) {
    SubtitleDocument& document = *run_.document;
    running_ = true;
    RunCommand(window, [&] {
        // Only the bar of the place the pass runs in is advanced.
        QProgressBar* bar = inDialog ? Postep : run_.editorProgress;
        // Progress runs from 0 to rowCount-1: 500 rows give 0..499, and an empty document gives
        // 0..0.
        const int maximum = std::max(0, document.rowCount() - 1);
        // Both bars are reset, even though only one of them is advanced.
        for (QProgressBar* b : {Postep, run_.editorProgress}) {
            if (b) {
                b->setRange(0, maximum);
                b->setValue(0);
            }
        }
        lbIlosc->setText(QStringLiteral("0"));
        LongOperation operation(context_, window, stop);
        const DictionaryStore& store = context_.dictionary();
        // The analysis works on the current cut and replace phrases and on the run's switches.
        DictionaryAnalysis analysis(store.cutList()->phrases(), store.replaceList()->phrases(),
                                    run_.switches);
        analysis.setHooks(operation.analysisHooks(analysis, [&](int done, int, int found) {
            // done is clamped to the bar's maximum; the label is updated only when found is not
            // negative.
            if (bar)
                bar->setValue(std::min(done, maximum));
            if (found >= 0)
                lbIlosc->setText(QString::number(found));
        }));
        QList<PreviewRow> rows;
        try {
            rows = analysis.AnalyseLines(document);
        } catch (...) {
            // On failure the document is moved back to its first row before the exception goes on
            // to RunCommand.
            document.first();
            throw;
        }
        model_.setOldTextTitle(context_.LookupMessage(QStringLiteral("Poprzedni tekst")));
        // The rows are given the document's table format, so the key columns match those of the
        // editor.
        model_.setRows(document.tableFormat(), rows);
        setUpColumns();
        lbIlosc->setText(QString::number(model_.rowCount()));
        // Success also leaves the document on its first row, the same as the error path.
        document.first();
    });
    running_ = false;
    // Once the pass is over, the menu is enabled according to the rows that were found.
    updateMenu();
}

void TdlgWork::setUpColumns() {
    // Columns before the text column are the document's key columns.
    const int keys = model_.textColumn();
    gridWork->clearColumnStyles();
    QFont keyFont = gridWork->font();
    keyFont.setBold(true);
    const TDravikDBGrid::ColumnStyle keyStyle{keyFont, QColor(0, 0, 128), std::nullopt};
    for (int column = 0; column < keys; ++column) {
        // Only column 0 is shown, plus column 3 in the PowerDivX format.
        const bool shown = column == 0 || (model_.format() == SubtitleFormat::PowerDivX && column == 3);
        gridWork->setColumnHidden(column, !shown);
        // A key column takes the editor grid's width and style when that grid has the column;
        // otherwise it gets the bold navy key style.
        if (run_.editorGrid && run_.editorGrid->model() && column < run_.editorGrid->model()->columnCount()) {
            gridWork->setColumnWidth(column, run_.editorGrid->columnWidth(column));
            gridWork->setColumnStyle(column, run_.editorGrid->columnStyle(column));
        } else {
            gridWork->setColumnStyle(column, keyStyle);
        }
    }
    // The old text stands left of the new one; both show what changes.
    for (int column = 0; column < model_.columnCount(); ++column)
        gridWork->setItemDelegateForColumn(column, nullptr);
    for (int column : {model_.oldTextColumn(), model_.textColumn()}) {
        gridWork->setColumnHidden(column, false);
        gridWork->setColumnWidth(column, 250);
        gridWork->setItemDelegateForColumn(column, changeMark_);
    }
    QHeaderView* header = gridWork->horizontalHeader();
    // If the old text stands to the right of the new text, it is moved into the new text's visual
    // place, which pushes the new text one step right.
    if (header->visualIndex(model_.oldTextColumn()) > header->visualIndex(model_.textColumn()))
        header->moveSection(header->visualIndex(model_.oldTextColumn()),
                            header->visualIndex(model_.textColumn()));
    gridWork->setColumnHidden(model_.markColumn(), false);
    gridWork->setColumnWidth(model_.markColumn(), 40);
    gridWork->setColumnStyle(model_.markColumn(), {keyFont, QColor(0, 0, 128), Qt::AlignCenter});
}

bool TdlgWork::applyRows() {
    // With no rows or no document, nothing is applied and applied_ stays as it was.
    if (model_.rowCount() == 0 || !run_.document)
        return false;
    QProgressBar* bar = run_.switches.view ? Postep : run_.editorProgress;
    const int maximum = std::max(0, model_.rowCount() - 1);
    for (QProgressBar* b : {Postep, run_.editorProgress}) {
        if (b) {
            b->setRange(0, maximum);
            b->setValue(0);
        }
    }
    // ApplyChanges works on a copy of the rows taken before it starts.
    const QList<PreviewRow> rows = model_.rows();
    auto apply = [&] {
        ApplyChanges(*run_.document, rows, [&](int done, int) {
            if (bar)
                bar->setValue(std::min(done, maximum));
        });
    };
    // recordApply lets the editor wrap the whole apply as one undo step; without it the rows are
    // applied directly.
    if (run_.recordApply)
        run_.recordApply(apply);
    else
        apply();
    applied_ = true;
    return true;
}

void TdlgWork::cmdZastosujClick() {
    if (running_)
        return;
    // applyRows returns false for an empty list, yet the dialog still closes as accepted.
    applyRows();
    accept();
}

void TdlgWork::cmdDelClick() {
    const QModelIndex current = gridWork->currentIndex();
    if (running_ || !current.isValid())
        return;
    // The proposal is removed only from the preview; the document is not touched.
    model_.removeRows(current.row(), 1);
    updateMenu();
}

void TdlgWork::cmdAllClick() {
    if (running_)
        return;
    model_.clear();
    updateMenu();
}

void TdlgWork::gridWorkTitleClick(int column) {
    if (running_)
        return;
    // Ignored during a pass, like the other commands, so the rows do not move under the analysis.
    model_.sortByTitle(column);
}

void TdlgWork::done(int result) {
    if (running_)
        return; // closing waits for the pass (STOP ends it)
    QDialog::done(result);
}

} // namespace vantrel
