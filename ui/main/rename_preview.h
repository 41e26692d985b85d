#pragma once

#include "core/pairing/renaming.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QVector>

class QLabel;
class QPushButton;
class QTableView;

namespace vantrel {

class ProgramContext;

// One row of the preview or of the report: what happens (or happened) to one file.
struct RenameRow {
    RenameItemKind kind = RenameItemKind::Film;
    QString oldName; // full names
    QString newName;
    QString note; // why it cannot (or did not) happen; empty when it is fine
    bool changes = false;
};

// The rows of a plan: films, subtitles, then the NFO files it will write.
QVector<RenameRow> PreviewRows(const RenamePlan& plan);
// The rows of a finished run that did not go as planned.
QVector<RenameRow> FailureRows(const RenameReport& report);

// A read-only table over rename rows: kind, current name, new name, note. Texts go through the
// context's language file.
class RenameRowModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { KindColumn, OldNameColumn, NewNameColumn, NoteColumn, ColumnCount };

    RenameRowModel(QVector<RenameRow> rows, const ProgramContext& context, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QVector<RenameRow>& rows() const { return rows_; }

private:
    QString kindText(RenameItemKind kind) const;

    QVector<RenameRow> rows_;
    const ProgramContext& context_;
};

// Shown before anything is renamed: the planned names, old → new, the NFO files and every rename that
// cannot happen and why; the user confirms (cmdOk) or cancels (cmdCancel). In report mode it lists what
// failed after a run, with one Ok button.
class TdlgRenamePreview : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Preview, Report };

    TdlgRenamePreview(ProgramContext& context, Mode mode, QVector<RenameRow> rows, const QString& heading,
                      QWidget* parent = nullptr);

    static TdlgRenamePreview* forPlan(ProgramContext& context, const RenamePlan& plan, QWidget* parent);
    static TdlgRenamePreview* forReport(ProgramContext& context, const RenameReport& report,
                                        const QString& heading, QWidget* parent);

    QTableView* grid() const { return grid_; }
    RenameRowModel* model() const { return model_; }
    QLabel* summary() const { return summary_; }
    // Shown when the plan's lists do not pair one to one; hidden otherwise.
    QLabel* warning() const { return warning_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    RenameRowModel* model_;
    QTableView* grid_;
    QLabel* heading_;
    QLabel* summary_;
    QLabel* warning_;
    QPushButton* ok_;
    QPushButton* cancel_ = nullptr;
};

} // namespace vantrel
