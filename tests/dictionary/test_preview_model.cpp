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
        QCOMPARE(titles,
                 (QStringList{"H:M:S", "M", "S", "H:M:S ", "M ", "S ", "Text", "Stan", "Poprzedni tekst"}));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("00:01:02"));
        QCOMPARE(model.data(model.index(0, 3)).toString(), QStringLiteral("00:01:05"));
        QCOMPARE(model.data(model.index(0, 7)).toString(), QStringLiteral("D"));

        model.setRows(SubtitleFormat::MicroDVD, {{{StoreFrame("25"), StoreFrame("45")}, "y", u'R'}});
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("25 / 45"));
        QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toString(), StoreFrame("25"));
    }

    void changeBetweenTwoTexts_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("oldLength");
        QTest::addColumn<int>("newLength");
        QTest::newRow("a word replaced") << "Ala ma psy!"
                                         << "Ala ma kota!" << 7 << 3 << 4;
        QTest::newRow("only what differs") << "Ala ma psa"
                                           << "Ala ma kota" << 7 << 2 << 3;
        QTest::newRow("at the start") << "Ide dom"
                                      << "Idę dom" << 2 << 1 << 1;
        QTest::newRow("appended") << "kot"
                                  << "kotek" << 3 << 0 << 2;
        QTest::newRow("removed at the end") << "kotek"
                                            << "kot" << 3 << 2 << 0;
        QTest::newRow("a repeated letter inserted") << "aa"
                                                    << "aaa" << 2 << 0 << 1;
        QTest::newRow("everything") << "abc"
                                    << "xyz" << 0 << 3 << 3;
        QTest::newRow("nothing") << "abc"
                                 << "abc" << 3 << 0 << 0;
        QTest::newRow("from empty") << ""
                                    << "abc" << 0 << 0 << 3;
    }

    void changeBetweenTwoTexts() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, start);
        QFETCH(int, oldLength);
        QFETCH(int, newLength);
        const TextChange change = ChangeBetween(from, to);
        QCOMPARE(change.start, start);
        QCOMPARE(change.oldLength, oldLength);
        QCOMPARE(change.newLength, newLength);
        // What is marked, put back between the common ends, gives either text.
        QCOMPARE(from.left(start) + to.mid(start, newLength) + from.mid(start + oldLength), to);
    }

    void oldTextStandsAfterTheMarkWithItsChange() {
        PreviewModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        PreviewRow replaced{{"00", "00", "01"}, "Ala ma kota", u'R', 0, "Ala ma psa"};
        PreviewRow deleted{{"00", "00", "02"}, "reklama", u'D', 1, "reklama"};
        model.setRows(SubtitleFormat::TMPlayer, {replaced, deleted});
        // The columns the preview always had keep their places.
        QCOMPARE(model.textColumn(), 3);
        QCOMPARE(model.markColumn(), 4);
        QCOMPARE(model.oldTextColumn(), 5);
        QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Poprzedni tekst"));
        model.setOldTextTitle(QStringLiteral("Previous text"));
        QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Previous text"));
        QCOMPARE(Column(model, 5), (QStringList{"Ala ma psa", "reklama"}));
        QCOMPARE(Column(model, 5, PreviewModel::ChangeStartRole), (QStringList{"7", "0"}));
        QCOMPARE(Column(model, 5, PreviewModel::ChangeLengthRole), (QStringList{"2", "7"})); // "ps", all
        QCOMPARE(Column(model, 3, PreviewModel::ChangeStartRole), (QStringList{"7", ""}));
        QCOMPARE(Column(model, 3, PreviewModel::ChangeLengthRole), (QStringList{"3", ""})); // "kot"
        QVERIFY(!model.sortByTitle(model.oldTextColumn()));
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
