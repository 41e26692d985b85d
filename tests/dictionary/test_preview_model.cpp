#include "core/dictionary/preview_model.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>

using namespace vantrel;

namespace {

QStringList Column(const PreviewModel& m, int column, int role = Qt::EditRole) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, column), role).toString();
    return out;
}

QList<PreviewRow> TimeRows() {
    return {
        {{"00", "01", "30"}, "b", u'R'}, {{"00", "00", "40"}, "a", u'D'}, {{"01", "00", "10"}, "c", u'R'}};
}

} // namespace

class TestPreviewModel : public QObject {
    Q_OBJECT

private slots:
    void columnsFollowTheFormat() {
        PreviewModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(SubtitleFormat::PowerDivX, {{{"00", "01", "02", "00", "01", "05"}, "x", u'D'}});
        QStringList titles;
        for (int c = 0; c < model.columnCount(); ++c)
            titles << model.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"H:M:S", "M", "S", "H:M:S ", "M ", "S ", "Text", "Stan"}));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("00:01:02"));
        QCOMPARE(model.data(model.index(0, 3)).toString(), QStringLiteral("00:01:05"));
        QCOMPARE(model.data(model.index(0, 7)).toString(), QStringLiteral("D"));

        model.setRows(SubtitleFormat::MicroDVD, {{{StoreFrame("25"), StoreFrame("45")}, "y", u'R'}});
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("25 / 45"));
        QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toString(), StoreFrame("25"));
    }

    void titleClicksAlternate() {
        PreviewModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(SubtitleFormat::TMPlayer, TimeRows());
        QVERIFY(!model.sortByTitle(model.markColumn()));
        QVERIFY(!model.sortByTitle(model.textColumn()));
        QCOMPARE(Column(model, 3), (QStringList{"b", "a", "c"}));

        QVERIFY(model.sortByTitle(2)); // ascending by seconds
        QCOMPARE(Column(model, 3), (QStringList{"c", "b", "a"}));
        QVERIFY(model.sortByTitle(2)); // same title again: descending by time
        QCOMPARE(Column(model, 3), (QStringList{"c", "b", "a"}));
        QVERIFY(model.sortByTitle(1)); // ascending by minutes (stable)
        QCOMPARE(Column(model, 3), (QStringList{"c", "a", "b"}));
        QVERIFY(model.sortByTitle(1)); // descending by time
        QCOMPARE(Column(model, 3), (QStringList{"c", "b", "a"}));
        QVERIFY(model.sortByTitle(1)); // and ascending again
        QCOMPARE(Column(model, 3), (QStringList{"c", "a", "b"}));
        QCOMPARE(model.rows().size(), 3);
    }

    void droppingProposals() {
        PreviewModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(SubtitleFormat::TMPlayer, TimeRows());
        QVERIFY(model.removeRows(1, 1));
        QCOMPARE(Column(model, 3), (QStringList{"b", "c"}));
        QVERIFY(!model.removeRows(2, 1));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }
};

std::unique_ptr<QObject> MakePreviewModelTest() {
    return std::make_unique<TestPreviewModel>();
}

#include "test_preview_model.moc"
