#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QAbstractItemModel;

// Keeps the current row of a view and the current row of a core object in step, in both directions,
// without echo: the core object's row is the truth (operations such as join or insert read it), the view
// shows it and lets the user move it.
//
//     link = new CurrentRowLink(grid, model, [doc] { return doc->currentRow(); },
//                               [doc](int row) { doc->setCurrentRow(row); }, this);
//     connect(doc, &SubtitleDocument::currentRowChanged, link, &CurrentRowLink::showRow);
//
// The link sets the model on the view itself: it must hear of a change of the model's rows before the
// view does (the view moves its current row while rows are removed or reset, and those moves are not the
// user's) and after the view has dealt with it. Connect to the view's selection model after making it.
namespace vantrel {

class CurrentRowLink : public QObject {
    Q_OBJECT

public:
    using RowGetter = std::function<int()>;
    using RowSetter = std::function<void(int)>;

    CurrentRowLink(QAbstractItemView* view, QAbstractItemModel* model, RowGetter coreRow,
                   RowSetter setCoreRow, QObject* parent = nullptr);

    // True while the link itself is moving one side, so handlers elsewhere can tell echoes from user moves.
    bool isUpdating() const { return updating_ != 0; }

public Q_SLOTS:
    // The core object's row changed: the view follows (-1 clears its current row).
    void showRow(int row);
    // The view follows whatever row the core object has now.
    void syncFromCore();

Q_SIGNALS:
    // The user moved the view's current row and the core object was told.
    void rowChosen(int row);

private:
    void viewRowChanged(int row);

    QPointer<QAbstractItemView> view_;
    RowGetter coreRow_;
    RowSetter setCoreRow_;
    int updating_ = 0;      // the link is moving one side
    int modelChanging_ = 0; // rows are being inserted, removed, reordered or reset
};

} // namespace vantrel
