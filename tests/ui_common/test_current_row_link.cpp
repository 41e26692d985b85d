/*
 * Checks CurrentRowLink, which keeps a table view's current row in step with a core object's row.
 * The link reads the core row through a getter lambda, sends user choices through a setter lambda,
 * and shows core changes through its showRow slot. Cursor clamps requested rows at a limit and
 * counts every write, so each case can check four things: a user move reaches the core exactly
 * once, a core move is not echoed back, a refused row snaps the view back, and a model change
 * neither writes to the core nor leaves the view off the core's row.
 */
#include "ui/common/current_row_link.h"

#include "support/test_main.h"

#include <QSignalSpy>
#include <QStringListModel>
#include <QTableView>
#include <QTest>

using namespace vantrel;

namespace {

// A core object with a current row that it may refuse to move past a limit, as documents clamp.
class Cursor : public QObject {
    Q_OBJECT
public:
    // -1 means no current row; the fixture overwrites it before the link is built.
    int row = -1;
    // Large by default, so only the case that lowers it sees any clamping.
    int limit = 1'000;
    // Counts every call, including ones that change nothing, so a write-back from the view shows
    // up even when the row stays the same.
    int sets = 0;
    void set(int wanted) {
        ++sets;
        const int clamped = std::min(wanted, limit);
        // Emitting only on a real change keeps a repeated or refused row from calling showRow
        // again.
        if (clamped == row)
            return;
        row = clamped;
        emit currentRowChanged(row);
    }
signals:
    void currentRowChanged(int row);
};

struct Fixture {
    QStringListModel model{QStringList{"0", "1", "2", "3", "4", "5"}};
    QTableView view;
    Cursor cursor;
    CurrentRowLink* link;

    // The core row is set before the link exists so that the link's first read of the getter finds
    // startRow.
    explicit Fixture(int startRow) {
        cursor.row = startRow;
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        link = new CurrentRowLink(
            &view, &model, [this] { return cursor.row; }, [this](int r) { cursor.set(r); }, &view);
        // Core-side changes reach the view only through this connection; the link itself only
        // reads the core through the getter.
        QObject::connect(&cursor, &Cursor::currentRowChanged, link, &CurrentRowLink::showRow);
        view.show();
    }
    // Reports -1 for no valid current index, matching the core's own "no row" value.
    int viewRow() const { return view.currentIndex().isValid() ? view.currentIndex().row() : -1; }
};

} // namespace

class TestCurrentRowLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void viewStartsOnTheCoreRow() {
        Fixture f(3);
        QCOMPARE(f.viewRow(), 3);
        QVERIFY(f.view.selectionModel()->isRowSelected(3, {}));
        // Placing the view on the starting row must not be written back to the core.
        QCOMPARE(f.cursor.sets, 0);
    }

    void userMovesReachTheCoreOnce() {
        Fixture f(1);
        // Key and mouse events only reach the viewport once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QSignalSpy chosen(f.link, &CurrentRowLink::rowChosen);
        QTest::keyClick(f.view.viewport(), Qt::Key_Down);
        QCOMPARE(f.cursor.row, 2);
        QCOMPARE(f.cursor.sets, 1);
        // rowChosen fires once per user move, in step with the single write to the core.
        QCOMPARE(chosen.count(), 1);
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {},
                          f.view.visualRect(f.model.index(4, 0)).center());
        QCOMPARE(f.cursor.row, 4);
        QCOMPARE(f.cursor.sets, 2);
    }

    void coreMovesShowWithoutEcho() {
        Fixture f(0);
        f.cursor.set(5);
        QCOMPARE(f.viewRow(), 5);
        QCOMPARE(f.cursor.sets, 1); // only the call above: the view did not write back
        // The row is changed directly, bypassing set, so the later check that sets is still 1
        // proves showRow(-1) does not write back either.
        f.cursor.row = -1;
        f.link->showRow(-1);
        QCOMPARE(f.viewRow(), -1);
        QVERIFY(!f.view.selectionModel()->hasSelection());
        QCOMPARE(f.cursor.sets, 1);
    }

    void aRowTheCoreRefusesSnapsTheViewBack() {
        Fixture f(1);
        // Row 4 is asked for and clamped to 2. The core moves from 1 to 2 and emits, so showRow(2)
        // puts the view on 2. No rowChosen is expected, because the row the user picked was
        // refused.
        f.cursor.limit = 2;
        QSignalSpy chosen(f.link, &CurrentRowLink::rowChosen);
        f.view.setCurrentIndex(f.model.index(4, 0));
        QCOMPARE(f.cursor.row, 2);
        QCOMPARE(f.viewRow(), 2);
        QCOMPARE(chosen.count(), 0);
    }

    // Each row names one model change, applied while the current row is 3.
    void modelChangesDoNotMoveTheCore_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("the current row removed") << QStringLiteral("remove current");
        QTest::newRow("a row above removed") << QStringLiteral("remove above");
        QTest::newRow("a row inserted above") << QStringLiteral("insert above");
        QTest::newRow("reset") << QStringLiteral("reset");
        QTest::newRow("sorted") << QStringLiteral("sort");
    }
    void modelChangesDoNotMoveTheCore() {
        QFETCH(QString, change);
        Fixture f(3);
        if (change == QLatin1String("remove current"))
            f.model.removeRows(3, 1);
        else if (change == QLatin1String("remove above"))
            f.model.removeRows(0, 2);
        else if (change == QLatin1String("insert above"))
            f.model.insertRows(0, 1);
        else if (change == QLatin1String("reset"))
            f.model.setStringList({"x", "y", "z", "w", "v"});
        else
            f.model.sort(0, Qt::DescendingOrder);
        // The selection model moved its current index by itself; the core was not told, and the view
        // shows the core's row again.
        QCOMPARE(f.cursor.sets, 0);
        // For example, removing rows 0 and 1 shifts the old row 3 to row 1 in the model, yet the
        // core keeps 3 and the view returns to row 3.
        QCOMPARE(f.cursor.row, 3);
        QCOMPARE(f.viewRow(), 3);
    }
};

VANTREL_TEST_CLASS(TestCurrentRowLink)
#include "test_current_row_link.moc"
