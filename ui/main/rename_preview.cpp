/*
 * Shows a rename plan before it runs, or the failures after a run, as a read-only table.
 * PreviewRows and FailureRows flatten a plan or a report into RenameRow values. The dialog
 * constructor counts those rows, moves them into a RenameRowModel and lays out the heading,
 * warning, table, summary and buttons. forPlan and forReport build the rows and heading for each
 * mode; forPlan fills and shows the warning only after construction. The model and the labels pass
 * every visible text key through the context's LookupMessage.
 */
#include "ui/main/rename_preview.h"

#include "ui/common/accessible_names.h"
#include "ui/common/colors.h"
#include "ui/common/program_context.h"
#include "ui/common/window_flags.h"

#include <QBrush>

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace vantrel {

namespace {

// Pixel limits: the two name columns are held between 150 and this width, and the note column is
// budgeted at 160 when the dialog's width is worked out. The note column itself stretches to fill
// the rest.
constexpr int kMaxNameColumnWidth = 420;
constexpr int kNoteColumnWidth = 160;

// Only one note applies per row, in order of precedence: skipped, then left in place, then a
// rename problem. A row with none of these has an empty note.
RenameRow RowOf(const PlannedRename& p) {
    RenameRow row;
    row.kind = p.kind;
    row.oldName = p.oldName;
    row.newName = p.newName;
    row.changes = p.changes();
    if (p.skipped)
        row.note = QStringLiteral("Pominięty: nazwa pliku jest pusta.");
    else if (p.leftInPlace)
        row.note = LeftInPlaceText();
    else if (p.problem != RenameProblem::None)
        row.note = RenameProblemText(p.problem);
    return row;
}

// Only the bare file name is displayed; the full path goes to the tooltip.
QString FileNameOf(const QString& fullName) {
    return QFileInfo(fullName).fileName();
}

} // namespace

QVector<RenameRow> PreviewRows(const RenamePlan& plan) {
    QVector<RenameRow> rows;
    rows.reserve(plan.films.size() + plan.subtitles.size() + plan.nfos.size());
    // Rows follow the order films, subtitles, then NFO files. The dialog's counts depend on each
    // row's kind, not on its position.
    for (const PlannedRename& p : plan.films)
        rows.append(RowOf(p));
    for (const PlannedRename& p : plan.subtitles)
        rows.append(RowOf(p));
    for (const PlannedNfo& nfo : plan.nfos) {
        RenameRow row;
        row.kind = RenameItemKind::Nfo;
        row.oldName = nfo.previous;
        row.newName = nfo.name;
        // An NFO row counts as changing only when it has no problem. Its note follows this
        // precedence: the problem text, then replacing an NFO written for the film's former name,
        // then overwriting a file that already exists at the new name. That last check looks at
        // the disk at preview time.
        row.changes = nfo.problem == RenameProblem::None;
        if (nfo.problem != RenameProblem::None)
            row.note = RenameProblemText(nfo.problem);
        else if (nfo.write && !nfo.previous.isEmpty())
            row.note = QStringLiteral("Zastępuje plik NFO zapisany dla dawnej nazwy filmu.");
        else if (nfo.write && QFileInfo::exists(nfo.name))
            row.note = QStringLiteral("Istniejący plik zostanie zastąpiony.");
        rows.append(row);
    }
    return rows;
}

// Failures are listed first, then NFO files that were written with characters replaced. These rows
// keep changes false and always carry a note, so the note column shows the failure text.
QVector<RenameRow> FailureRows(const RenameReport& report) {
    QVector<RenameRow> rows;
    for (const RenameFailure& f : report.failed) {
        RenameRow row;
        row.kind = f.kind;
        // For NFO failures the old name is cleared, so the current-name column stays blank.
        row.oldName = f.kind == RenameItemKind::Nfo ? QString() : f.oldName;
        row.newName = f.newName;
        row.note = f.text();
        rows.append(row);
    }
    for (const QString& nfo : report.nfoLossy) {
        RenameRow row;
        row.kind = RenameItemKind::Nfo;
        row.newName = nfo;
        row.note = QStringLiteral("Znaki spoza strony kodowej Windows-1250 zastąpiono.");
        rows.append(row);
    }
    return rows;
}

RenameRowModel::RenameRowModel(QVector<RenameRow> rows, const ProgramContext& context, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)), context_(context) {}

QString RenameRowModel::kindText(RenameItemKind kind) const {
    switch (kind) {
    case RenameItemKind::Film:
        return context_.LookupMessage(QStringLiteral("Film"));
    case RenameItemKind::Subtitle:
        return context_.LookupMessage(QStringLiteral("Napisy"));
    case RenameItemKind::Nfo:
        return context_.LookupMessage(QStringLiteral("Plik NFO"));
    }
    // Reached only for a value outside the enum; such a row shows an empty kind.
    return {};
}

int RenameRowModel::rowCount(const QModelIndex& parent) const {
    // The model is a flat table, so any valid parent has no children, as Qt expects of table
    // models.
    return parent.isValid() ? 0 : int(rows_.size());
}

int RenameRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RenameRowModel::data(const QModelIndex& index, int role) const {
    // Indexes outside the rows or columns, or below another item, get no data.
    if (!index.isValid() || index.parent().isValid() || index.row() >= rows_.size() ||
        index.column() >= ColumnCount)
        return {};
    const RenameRow& row = rows_.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case KindColumn:
            return kindText(row.kind);
        case OldNameColumn:
            return FileNameOf(row.oldName);
        case NewNameColumn:
            return FileNameOf(row.newName);
        case NoteColumn:
            // A note takes priority. Without one, an unchanged row shows the looked-up no-change
            // text and a changing row shows nothing.
            if (!row.note.isEmpty())
                return context_.LookupMessage(row.note);
            return row.changes ? QString() : context_.LookupMessage(QStringLiteral("Bez zmian."));
        }
    } else if (role == Qt::ToolTipRole) {
        if (index.column() == OldNameColumn)
            return row.oldName;
        if (index.column() == NewNameColumn)
            return row.newName;
        if (index.column() == NoteColumn && !row.note.isEmpty())
            return context_.LookupMessage(row.note);
    } else if (role == Qt::ForegroundRole && !row.note.isEmpty() && row.kind != RenameItemKind::Nfo) {
        return QBrush(QColor(0xb0, 0x20, 0x20));
    }
    return {};
}

QVariant RenameRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and non-display roles are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case KindColumn:
        return context_.LookupMessage(QStringLiteral("Rodzaj"));
    case OldNameColumn:
        return context_.LookupMessage(QStringLiteral("Obecna nazwa"));
    case NewNameColumn:
        return context_.LookupMessage(QStringLiteral("Nowa nazwa"));
    case NoteColumn:
        return context_.LookupMessage(QStringLiteral("Uwagi"));
    }
    return {};
}

TdlgRenamePreview::TdlgRenamePreview(ProgramContext& context, Mode mode, QVector<RenameRow> rows,
                                     const QString& heading, QWidget* parent)
    : QDialog(parent, kDialogFlags) {
    setObjectName(QStringLiteral("dlgRenamePreview"));
    setWindowTitle(context.LookupMessage(QStringLiteral("Zmiana nazw plików")));
    setModal(true);

    // The counts are taken before the rows are moved into the model. changing counts non-NFO rows
    // that rename; blocked counts non-NFO rows with a note that do not rename. An unchanged row
    // without a note falls in neither count. For example, two renaming films and one film with a
    // problem give 2 and 1.
    const int total = int(rows.size());
    int changing = 0;
    int blocked = 0;
    for (const RenameRow& row : rows) {
        if (row.kind == RenameItemKind::Nfo)
            continue;
        if (row.changes)
            ++changing;
        else if (!row.note.isEmpty())
            ++blocked;
    }
    // The dialog is the model's Qt parent and deletes it with itself.
    model_ = new RenameRowModel(std::move(rows), context, this);

    heading_ = new QLabel(heading, this);
    heading_->setObjectName(QStringLiteral("Label1"));
    heading_->setWordWrap(true);
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    SetAccessibleTextKeys(grid_, QStringLiteral("Zmiany nazw"),
                          QStringLiteral("Każdy plik z obecną nazwą, nową nazwą i uwagą"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->hide();
    // Each row is at least 18 pixels high, or the font height plus 4 if that is larger.
    grid_->verticalHeader()->setDefaultSectionSize(std::max(18, fontMetrics().height() + 4));
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->horizontalHeader()->setSectionResizeMode(RenameRowModel::KindColumn,
                                                    QHeaderView::ResizeToContents);
    // The names are what the preview is for: their columns fit the longest name (within reason) and the
    // dialog widens to show them, up to most of the screen.
    grid_->resizeColumnToContents(RenameRowModel::KindColumn);
    // Worked example: kind 60, old name fitted to 500 and held to 420, new name fitted to 120 and
    // raised to 150. That makes namesWidth 630 and wanted 850 (630 + 160 + 60). On a screen 1920
    // wide the cap is 1728, so the width is 850. It is never below 640.
    int namesWidth = grid_->columnWidth(RenameRowModel::KindColumn);
    for (const int column : {int(RenameRowModel::OldNameColumn), int(RenameRowModel::NewNameColumn)}) {
        grid_->resizeColumnToContents(column);
        grid_->setColumnWidth(column, std::clamp(grid_->columnWidth(column), 150, kMaxNameColumnWidth));
        namesWidth += grid_->columnWidth(column);
    }
    const int wanted = namesWidth + kNoteColumnWidth + 60;
    // screen() can be null; then wanted alone sets the width, with 640 still the minimum.
    const int screenWidth = screen() ? screen()->availableGeometry().width() * 9 / 10 : wanted;
    resize(std::max(640, std::min(wanted, screenWidth)), 360);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("lbSummary"));
    summary_->setWordWrap(true);
    if (mode == Mode::Preview) {
        QStringList parts;
        parts << context.LookupMessage(QStringLiteral("Nazwy do zmiany:")) + QLatin1Char(' ') +
                     QString::number(changing);
        if (blocked > 0)
            parts << context.LookupMessage(QStringLiteral("Nie można zmienić:")) + QLatin1Char(' ') +
                         QString::number(blocked);
        // The local rows were moved out, so the NFO count reads the model's rows. Only NFO rows
        // without a problem are counted.
        const int nfo =
            int(std::count_if(model_->rows().begin(), model_->rows().end(),
                              [](const RenameRow& r) { return r.kind == RenameItemKind::Nfo && r.changes; }));
        if (nfo > 0)
            parts << context.LookupMessage(QStringLiteral("Pliki NFO:")) + QLatin1Char(' ') +
                         QString::number(nfo);
        summary_->setText(parts.join(QStringLiteral("; ")));
    } else {
        // Report mode shows only the total, NFO rows included.
        summary_->setText(context.LookupMessage(QStringLiteral("Pozycje:")) + QLatin1Char(' ') +
                          QString::number(total));
    }

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pPANEL"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(8, 6, 8, 6);
    buttons->addStretch(1);
    ok_ = new QPushButton(panel);
    ok_->setObjectName(QStringLiteral("cmdOk"));
    // As the default button, Ok is pressed by Enter.
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    buttons->addWidget(ok_);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    if (mode == Mode::Preview) {
        ok_->setText(context.LookupMessage(QStringLiteral("&Zmień nazwy")));
        ok_->setEnabled(true);
        // Ok and cancel use the context's shared captions: index 1 for cancel here, index 0 for Ok
        // in report mode. cancel_ is created only in preview mode, so cancelButton() returns null
        // in report mode.
        cancel_ = new QPushButton(context.buttonCaptions[1], panel);
        cancel_->setObjectName(QStringLiteral("cmdCancel"));
        buttons->addWidget(cancel_);
        connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    } else {
        ok_->setText(context.buttonCaptions[0]);
    }

    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("lbWarning"));
    warning_->setWordWrap(true);
    warning_->setStyleSheet(QStringLiteral("color: #b02020;"));
    // The warning stays hidden unless forPlan fills it.
    warning_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 0);
    body->addWidget(heading_);
    body->addWidget(warning_);
    body->addWidget(grid_, 1);
    body->addWidget(summary_);
    layout->addLayout(body, 1);
    layout->addWidget(panel);

    // Colors come from the context's layout settings, so the dialog matches the program's other
    // windows.
    SetWindowColor(this, context.layout.WINDOWS_TLO);
    SetWindowColor(panel, context.layout.WINDOWS_PANEL);
    SetFieldColor(grid_, context.layout.GRID_TLO);
    SetTextColor(grid_, context.layout.GRID_FONT);
    ok_->setFocus();
    // Runs after every child widget exists, so it sees the full set of controls.
    KeepControlsNamed(this);
}

TdlgRenamePreview* TdlgRenamePreview::forPlan(ProgramContext& context, const RenamePlan& plan,
                                              QWidget* parent) {
    // The heading is the looked-up prefix and the plan's title, with the suffix added in
    // parentheses only when it is not empty.
    QString heading =
        context.LookupMessage(QStringLiteral("Nowe nazwy plików wg tytułu:")) + QLatin1Char(' ') + plan.title;
    if (!plan.suffix.isEmpty())
        heading += QStringLiteral(" (") + context.LookupMessage(QStringLiteral("dodatek:")) + plan.suffix +
                   QLatin1Char(')');
    // The dialog gets parent as its Qt parent; without one, the caller must delete it.
    auto* dialog = new TdlgRenamePreview(context, Mode::Preview, PreviewRows(plan), heading, parent);
    // The constructor never sees the plan, so the mismatch warning is filled here: the film count
    // and the subtitle count go into the looked-up text, and the label is shown.
    if (plan.countsDiffer()) {
        dialog->warning_->setText(
            FillMessage(context.LookupMessage(
                            QStringLiteral("Liczba filmów (%1) różni się od liczby plików z napisami (%2): "
                                           "sprawdź, czy każdy film ma swoje napisy.")),
                        {QString::number(plan.filmCount), QString::number(plan.subtitleCount)}));
        dialog->warning_->show();
    }
    return dialog;
}

TdlgRenamePreview* TdlgRenamePreview::forReport(ProgramContext& context, const RenameReport& report,
                                                const QString& heading, QWidget* parent) {
    // Report mode shows only the rows FailureRows builds, under the heading the caller supplies.
    return new TdlgRenamePreview(context, Mode::Report, FailureRows(report), heading, parent);
}

} // namespace vantrel
