/*
 * Exercises the grid widget TDravikDBGrid through the calls and events its users make: hint text
 * wrapping and the hint width floor, column fitting by call and by a title-border double click,
 * rows moved by the wheel and by a middle-button automatic scroll, the pause curve behind that
 * scroll, and selection colours kept in the palette. Each slot builds its own grid and a
 * one-column QStandardItemModel from ModelOf, held by a unique_ptr while the grid gets a raw
 * pointer through setModel.
 */
#include "support/test_main.h"
#include "ui/common/dravik_db_grid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace vantrel;

namespace {

// An empty list gives a model with zero rows and only the title, which fitColumn uses for its
// empty case.
std::unique_ptr<QStandardItemModel> ModelOf(const QStringList& texts,
                                            const QString& title = QStringLiteral("T")) {
    auto model = std::make_unique<QStandardItemModel>(int(texts.size()), 1);
    model->setHorizontalHeaderLabels({title});
    for (int r = 0; r < texts.size(); ++r)
        model->setItem(r, 0, new QStandardItem(texts[r]));
    return model;
}

// The delta is a vertical angle delta: 120 is one notch, and negative values are read by the grid
// as downward.
void Wheel(QWidget* target, int delta) {
    QWheelEvent event(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestDravikDBGrid : public QObject {
    Q_OBJECT

private slots:
    // Example for the third row: "Ala ma kot" fills ten characters and the line runs on through "a
    // ", then "i psa, a O" runs on through "Ola ", leaving "ma rybki", which is shorter than ten.
    void hintText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("hint");
        QTest::newRow("shorter than the width") << "Ala ma kota" << 20 << "Ala ma kota";
        QTest::newRow("no break after the width ends at the end")
            << "Ala ma kotaaaaaaaaaaaaaaaaaaaaaa" << 10 << "Ala ma kotaaaaaaaaaaaaaaaaaaaaaa";
        QTest::newRow("lines run on to and include a space")
            << "Ala ma kota i psa, a Ola ma rybki" << 10 << "Ala ma kota \ni psa, a Ola \nma rybki";
        // The comma ends the line after "Pierwszy," and one of the two spaces after it is dropped,
        // so the next line starts with the other.
        QTest::newRow("one space after the break character is dropped")
            << "Pierwszy,  drugi trzeci" << 5 << "Pierwszy,\n drugi \ntrzeci";
        // "abcdefghij" fills the width and reaches the space, but a break there would leave only
        // "x" on a line, so none is made.
        QTest::newRow("a single character left stays on the line") << "abcdefghij x" << 10 << "abcdefghij x";
    }
    void hintText() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, hint);
        QCOMPARE(WrapHintText(text, width), hint);
    }

    // The default is 20; a width under 10 is stored as 10, while larger widths are kept as set.
    void hintWidthBelowTenStoresTen() {
        TDravikDBGrid grid;
        QCOMPARE(grid.suWidthHintWindow(), 20);
        grid.setSuWidthHintWindow(5);
        QCOMPARE(grid.suWidthHintWindow(), 10);
        grid.setSuWidthHintWindow(33);
        QCOMPARE(grid.suWidthHintWindow(), 33);
        grid.setSuHintADD(QStringLiteral(">> "));
        auto model = ModelOf({QStringLiteral("krótki")});
        grid.setModel(model.get());
        // cellHint puts suHintADD before the cell's text.
        QCOMPARE(grid.cellHint(model->index(0, 0)), QStringLiteral(">> krótki"));
    }

    void fitColumn() {
        TDravikDBGrid grid;
        grid.resize(200, 150);
        auto empty = ModelOf({}, QStringLiteral("Wytnij"));
        grid.setModel(empty.get());
        QSignalSpy fitted(&grid, &TDravikDBGrid::colTitleDblClick);
        // With no rows only the title "Wytnij" counts; the width is 20 and colTitleDblClick is
        // still emitted once.
        grid.FitColumn(0);
        QCOMPARE(grid.columnWidth(0), 20);
        QCOMPARE(fitted.size(), 1);

        // A text far wider than the grid, with a narrow title: the grid's width less 40.
        auto wide = ModelOf({QStringLiteral("krótki"), QString(60, u'W'), QStringLiteral("x")});
        grid.setModel(wide.get());
        // Makes the test independent of the platform font: the text must be wider than the
        // 200-pixel grid for the capped case to be the one tested.
        QVERIFY(grid.fontMetrics().horizontalAdvance(QString(60, u'W')) > 200);
        grid.FitColumn(0);
        // The cap: 200 - 40 = 160.
        QCOMPARE(grid.columnWidth(0), 160);

        // Text narrower than the grid: widest text + 10.
        grid.resize(2000, 150);
        grid.FitColumn(0);
        QCOMPARE(grid.columnWidth(0), grid.fontMetrics().horizontalAdvance(QString(60, u'W')) + 10);
    }

    // The widest text is found exactly even among many rows of similar length.
    void fitColumnFindsTheWidestOfMany() {
        QStringList texts;
        for (int i = 0; i < 2000; ++i)
            texts << QStringLiteral("iiiiiiiiiiiiiiiiiiii%1").arg(i);
        texts[1234] = QStringLiteral("MMMMMMMMMMMMMMMMMMM");
        auto model = ModelOf(texts);
        TDravikDBGrid grid;
        // At 3000 pixels the widest text stays under the cap, so the widest-plus-10 rule is the
        // one compared.
        grid.resize(3000, 100);
        grid.setModel(model.get());
        int widest = 0;
        for (const QString& t : texts)
            widest = std::max(widest, grid.fontMetrics().horizontalAdvance(t));
        QCOMPARE(grid.fittedWidth(0), widest + 10);
    }

    void doubleClickOnATitleBorderFits() {
        auto model = ModelOf({QStringLiteral("Ala ma kota i psa")});
        TDravikDBGrid grid;
        grid.resize(600, 200);
        grid.setModel(model.get());
        grid.setColumnWidth(0, 30);
        QSignalSpy fitted(&grid, &TDravikDBGrid::colTitleDblClick);
        // Emits the header's own signal instead of clicking a section border; the grid must fit
        // column 0 and emit colTitleDblClick.
        emit grid.horizontalHeader()->sectionHandleDoubleClicked(0);
        QCOMPARE(fitted.size(), 1);
        QCOMPARE(grid.columnWidth(0), grid.fittedWidth(0));
    }

    void wheelMovesTheCurrentRow() {
        auto model = ModelOf({"a", "b", "c"});
        TDravikDBGrid grid;
        grid.setModel(model.get());
        grid.show();
        grid.selectRow(0);
        grid.selectionModel()->select(model->index(2, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QSignalSpy down(&grid, &TDravikDBGrid::mouseWheelDown);
        QSignalSpy up(&grid, &TDravikDBGrid::mouseWheelUp);
        Wheel(grid.viewport(), -120);
        QCOMPARE(grid.currentRow(), 1);
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 1); // the multi-selection is cleared
        QVERIFY(grid.selectionModel()->isRowSelected(1, {}));
        // Two notches down from row 1 would pass the last row; the row stops at 2, but each notch
        // still emits mouseWheelDown, giving three down signals in all.
        Wheel(grid.viewport(), -240);
        QCOMPARE(grid.currentRow(), 2); // stays on the last row
        // Deltas add up: 60 is half a notch and moves nothing, and the second 60 completes 120 and
        // moves up one row.
        Wheel(grid.viewport(), 60);
        QCOMPARE(grid.currentRow(), 2); // half a notch does nothing yet
        Wheel(grid.viewport(), 60);
        QCOMPARE(grid.currentRow(), 1);
        QCOMPARE(down.size(), 3);
        QCOMPARE(up.size(), 1);
    }

    void middleButtonScrollsAutomatically() {
        QStringList texts;
        for (int i = 0; i < 50; ++i)
            texts << QString::number(i);
        auto model = ModelOf(texts);
        TDravikDBGrid grid;
        grid.resize(300, 400);
        grid.setModel(model.get());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.selectRow(10);
        QWidget* vp = grid.viewport();
        const QPoint origin(100, 150);
        QTest::mousePress(vp, Qt::MiddleButton, {}, origin);
        QCOMPARE(grid.autoScroll(), TDravikDBGrid::AutoScroll::Still);
        QVERIFY(vp->findChild<QLabel*>(QStringLiteral("autoScrollMark")));
        QTest::mouseMove(vp, origin + QPoint(0, 10)); // inside the dead zone
        QTest::qWait(120);
        QCOMPARE(grid.currentRow(), 10);
        // 130 pixels below the press point switches to Down; rows advance on a timer, so
        // QTRY_VERIFY polls for the change.
        QTest::mouseMove(vp, origin + QPoint(0, 130)); // far below: fastest
        QCOMPARE(grid.autoScroll(), TDravikDBGrid::AutoScroll::Down);
        QTRY_VERIFY(grid.currentRow() > 12);
        QTest::mouseMove(vp, origin - QPoint(0, 130));
        QCOMPARE(grid.autoScroll(), TDravikDBGrid::AutoScroll::Up);
        const int before = grid.currentRow();
        QTRY_VERIFY(grid.currentRow() < before);
        // The left press switches the state to Off and removes the marker; the 60 ms wait then
        // shows that the timer no longer moves the row.
        QTest::mousePress(vp, Qt::LeftButton, {}, origin); // any press ends it
        QCOMPARE(grid.autoScroll(), TDravikDBGrid::AutoScroll::Off);
        QVERIFY(!vp->findChild<QLabel*>(QStringLiteral("autoScrollMark")));
        const int stopped = grid.currentRow();
        QTest::qWait(60);
        QCOMPARE(grid.currentRow(), stopped);
    }

    // autoScrollPause maps the pointer's vertical distance from the press point to the delay
    // between steps: 300 at 0 and at -20, shorter as the distance grows, and 0 at -500.
    void autoScrollPauseShortensWithDistance() {
        QCOMPARE(TDravikDBGrid::autoScrollPause(0), 300);
        QCOMPARE(TDravikDBGrid::autoScrollPause(-20), 300);
        QVERIFY(TDravikDBGrid::autoScrollPause(40) < 300);
        QVERIFY(TDravikDBGrid::autoScrollPause(80) < TDravikDBGrid::autoScrollPause(40));
        QCOMPARE(TDravikDBGrid::autoScrollPause(-500), 0);
    }

    void selectionColoursHoldWithoutFocus() {
        TDravikDBGrid grid;
        grid.setSuHighlightColor(QColor(0, 0, 255));
        grid.setSuHighlightTextColor(QColor(0, 255, 0));
        QCOMPARE(grid.palette().color(QPalette::Inactive, QPalette::Highlight), QColor(0, 0, 255));
        QCOMPARE(grid.palette().color(QPalette::Active, QPalette::HighlightedText), QColor(0, 255, 0));
        // Colours put on the palette directly (the layout does so) are the grid's selection colours.
        QPalette pal = grid.palette();
        pal.setColor(QPalette::Highlight, QColor(1, 2, 3));
        grid.setPalette(pal);
        QCOMPARE(grid.suHighlightColor(), QColor(1, 2, 3));
    }
};

VANTREL_TEST_CLASS(TestDravikDBGrid)

#include "test_dravik_db_grid.moc"
