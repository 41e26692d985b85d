#include "core/dictionary/phrase_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vantrel;

namespace {

QStringList Finds(const PhraseListModel& m) {
    QStringList out;
    for (const Phrase& p : m.phrases())
        out << p.find;
    return out;
}

} // namespace

class TestPhraseListModel : public QObject {
    Q_OBJECT

private slots:
    // Operations as the dictionary editor issues them: "i X" insert before current, "e X" edit current,
    // "d" delete current, "c N" make row N current.
    void editingSequences_data() {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("current");

        QTest::newRow("inserts into an empty list stack up front")
            << QStringList{} << QStringList{"i a", "i b", "i c"} << QStringList{"c", "b", "a"} << 0;
        QTest::newRow("insert goes before the current row")
            << QStringList{"a", "b", "c"} << QStringList{"c 2", "i x"} << QStringList{"a", "b", "x", "c"}
            << 2;
        QTest::newRow("edit of an empty list creates the first row")
            << QStringList{} << QStringList{"e first"} << QStringList{"first"} << 0;
        QTest::newRow("edit changes only the current row")
            << QStringList{"a", "b"} << QStringList{"c 1", "e z"} << QStringList{"a", "z"} << 1;
        QTest::newRow("delete moves to the following row")
            << QStringList{"a", "b", "c"} << QStringList{"c 1", "d"} << QStringList{"a", "c"} << 1;
        QTest::newRow("delete of the last row moves to the new last")
            << QStringList{"a", "b"} << QStringList{"c 1", "d"} << QStringList{"a"} << 0;
        QTest::newRow("deleting everything leaves no current row")
            << QStringList{"a"} << QStringList{"d", "d"} << QStringList{} << -1;
        QTest::newRow("empty phrase may be added")
            << QStringList{"a"} << QStringList{"i "} << QStringList{"", "a"} << 0;
    }

    void editingSequences() {
        QFETCH(QStringList, start);
        QFETCH(QStringList, ops);
        QFETCH(QStringList, expected);
        QFETCH(int, current);

        PhraseListModel model(PhraseListModel::Cut);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        PhraseList initial;
        for (const QString& s : start)
            initial.append({s, {}});
        model.open(initial);
        for (const QString& op : ops) {
            const QString arg = op.mid(2);
            switch (op[0].toLatin1()) {
            case 'i':
                QVERIFY(model.insertBeforeCurrent({arg, {}}) >= 0);
                break;
            case 'e':
                QVERIFY(model.editCurrent({arg, {}}));
                break;
            case 'd':
                model.removeCurrent();
                break;
            case 'c':
                model.setCurrentRow(arg.toInt());
                break;
            }
        }
        QCOMPARE(Finds(model), expected);
        QCOMPARE(model.currentRow(), current);
    }

    void rolesShowSpacesAsUnderscores() {
        PhraseListModel model(PhraseListModel::Replace);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.open({{QStringLiteral(" ala ma "), QStringLiteral("  kot")}});
        const QModelIndex i = model.index(0);
        QCOMPARE(model.data(i, Qt::DisplayRole).toString(), QStringLiteral("_ala_ma_"));
        QCOMPARE(model.data(i, PhraseListModel::FindRole).toString(), QStringLiteral(" ala ma "));
        QCOMPARE(model.data(i, PhraseListModel::NewDisplayRole).toString(), QStringLiteral("__kot"));
        QCOMPARE(model.data(i, PhraseListModel::NewRole).toString(), QStringLiteral("  kot"));
        QVERIFY(!(model.flags(i) & Qt::ItemIsEditable));
    }

    void valuesAreCutTo250() {
        PhraseListModel model(PhraseListModel::Replace);
        model.open({{QString(300, u'a'), QString(260, u'b')}});
        QCOMPARE(model.phrase(0).find.size(), 250);
        QCOMPARE(model.phrase(0).replacement.size(), 250);
        model.editCurrent({QString(251, u'c'), QString(999, u'd')});
        QCOMPARE(model.phrase(0), (Phrase{QString(250, u'c'), QString(250, u'd')}));
        model.insertBeforeCurrent({QString(400, u'e'), {}});
        QCOMPARE(model.phrase(0).find.size(), 250);
    }

    void modifiedFlagFollowsEdits() {
        PhraseListModel model(PhraseListModel::Cut);
        QSignalSpy spy(&model, &PhraseListModel::modifiedChanged);
        model.open({{"a", {}}});
        QVERIFY(!model.isModified());
        model.editCurrent({"a", {}}); // same value: not a change
        QVERIFY(!model.isModified());
        model.editCurrent({"b", {}});
        QVERIFY(model.isModified());
        model.markStored();
        QVERIFY(!model.isModified());
        model.removeCurrent();
        QVERIFY(model.isModified());
        QCOMPARE(spy.count(), 3);
    }

    void closedListRefusesEdits() {
        PhraseListModel model(PhraseListModel::Cut);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.insertBeforeCurrent({"a", {}}), -1);
        QVERIFY(!model.editCurrent({"a", {}}));
        model.open({{"a", {}}, {"b", {}}});
        model.close();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.removeCurrent());
    }

    void removeRowsKeepsCurrentOnSameEntry() {
        PhraseListModel model(PhraseListModel::Cut);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.open({{"a", {}}, {"b", {}}, {"c", {}}, {"d", {}}});
        model.setCurrentRow(3);
        QVERIFY(model.removeRows(0, 2));
        QCOMPARE(model.currentRow(), 1);
        QCOMPARE(model.phrase(model.currentRow()).find, QStringLiteral("d"));
        QVERIFY(!model.removeRows(1, 5));
    }
};

std::unique_ptr<QObject> MakePhraseListModelTest() {
    return std::make_unique<TestPhraseListModel>();
}

#include "test_phrase_list_model.moc"
