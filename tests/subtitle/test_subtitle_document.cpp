#include "subtitle_test_support.h"

#include "core/subtitle/subtitle_convert.h"
#include "core/subtitle/subtitle_document.h"
#include "core/subtitle/subtitle_model.h"
#include "core/subtitle/subtitle_numbers.h"
#include "core/util/error.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantrel;
using subtitle_test::documentOf;
using subtitle_test::shown;
using subtitle_test::written;

class SubtitleDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void padTwoDigits_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("one digit gets a zero") << "5"
                                               << "05";
        QTest::newRow("two digits stay") << "12"
                                         << "12";
        QTest::newRow("empty stays empty") << ""
                                           << "";
        QTest::newRow("three characters stay") << "123"
                                               << "123";
        QTest::newRow("one letter gets a zero too") << "x"
                                                    << "0x";
    }
    void padTwoDigits() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(PadTwoDigits(in), out);
    }

    void parseTimeComponent_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("fails");
        QTest::newRow("05") << "05" << 5 << false;
        QTest::newRow("00") << "00" << 0 << false;
        QTest::newRow("12") << "12" << 12 << false;
        QTest::newRow("007 loses one zero only") << "007" << 7 << false;
        QTest::newRow("empty is an error") << "" << 0 << true;
        QTest::newRow("letters are an error") << "[I" << 0 << true;
        QTest::newRow("inner space is an error") << "0 5" << 0 << true;
    }
    void parseTimeComponent() {
        QFETCH(QString, in);
        QFETCH(int, value);
        QFETCH(bool, fails);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(ConversionError, ParseTimeComponent(in));
        } else {
            QCOMPARE(ParseTimeComponent(in), value);
        }
    }

    // Components come in through PadTwoDigits and are cut to two characters; frames padded to 15.
    void storedValues() {
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"5:123::Ala"});
        QCOMPARE(doc->rowCount(), 1);
        QCOMPARE(doc->line(0).startHours(), QString("05"));
        QCOMPARE(doc->line(0).startMinutes(), QString("12"));
        QCOMPARE(doc->line(0).startSeconds(), QString(""));
        auto frames = documentOf(SubtitleFormat::MicroDVD, {"{1234}{999}x"});
        QCOMPARE(frames->line(0).startFrame(), QString(11, ' ') + "1234");
        QCOMPARE(frames->line(0).endFrame(), QString(12, ' ') + "999");
    }

    void defaultSortIsAscendingStart_data() {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("inView");
        QTest::newRow("time components as text, empty before 00")
            << SubtitleFormat::TMPlayer << QStringList{"00:00:10:b", "00:00:05:a", ":00:01:e"}
            << QStringList{":00:01:e", "00:00:05:a", "00:00:10:b"};
        QTest::newRow("frame 1234 after 999 by padding")
            << SubtitleFormat::MicroDVD << QStringList{"{1234}{1300}b", "{999}{1000}a"}
            << QStringList{"{999}{1000}a", "{1234}{1300}b"};
        QTest::newRow("equal starts keep stored order")
            << SubtitleFormat::DKS << QStringList{"[00:00:05]x", "[00:00:01]a", "[00:00:05]y"}
            << QStringList{"[00:00:01]a", "[00:00:05]x", "[00:00:05]y"};
    }
    void defaultSortIsAscendingStart() {
        QFETCH(SubtitleFormat, format);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, inView);
        auto doc = documentOf(format, lines);
        QCOMPARE(written(*doc), inView);
        QCOMPARE(doc->currentRow(), 0);
        QCOMPARE(doc->counterText(), QStringLiteral("1 / %1").arg(lines.size()));
    }

    // The first click on the start title of a new table sorts ascending (as the table already is), the
    // second descending, the third ascending again.
    void titleClicksCycleTheSort() {
        auto doc = documentOf(SubtitleFormat::PowerDivX,
                              {"{0:00:05}{0:00:09}a", "{0:00:01}{0:00:20}b", "{0:00:03}{0:00:04}c"});
        QCOMPARE(shown(*doc).join(','),
                 QString("{00:00:01}{00:00:20}b,{00:00:03}{00:00:04}c,{00:00:05}{00:00:09}a"));
        QVERIFY(doc->sortByColumnTitle(0)); // first click: ascending by start
        QCOMPARE(shown(*doc).first(), QString("{00:00:01}{00:00:20}b"));
        QVERIFY(doc->sortByColumnTitle(0)); // again on the ascending column: descending by start
        QCOMPARE(shown(*doc).first(), QString("{00:00:05}{00:00:09}a"));
        QVERIFY(doc->sortByColumnTitle(0)); // after descending: ascending again
        QCOMPARE(shown(*doc).first(), QString("{00:00:01}{00:00:20}b"));
        QVERIFY(doc->sortByColumnTitle(3)); // the end column
        QCOMPARE(shown(*doc).first(), QString("{00:00:03}{00:00:04}c"));
        QVERIFY(!doc->sortByColumnTitle(6)); // the text column sorts nothing
        QCOMPARE(shown(*doc).first(), QString("{00:00:03}{00:00:04}c"));
        QVERIFY(doc->sortByColumnTitle(3)); // end column clicked twice: descending by start
        QCOMPARE(shown(*doc).first(), QString("{00:00:05}{00:00:09}a"));
        // A new table starts over: its first click is ascending again.
        ConvertSubtitleFormat(*doc, SubtitleFormat::TMPlayer, "25.000", 2);
        QVERIFY(doc->sortByColumnTitle(0));
        QCOMPARE(shown(*doc).first(), QString("00:00:01:b"));
    }

    void descendingFramesBreakTiesByEnd() {
        auto doc = documentOf(SubtitleFormat::MicroDVD, {"{10}{20}a", "{10}{30}b", "{5}{6}c"});
        doc->setSort(SubtitleSort{SubtitleSortKey::Start, true});
        QCOMPARE(shown(*doc), (QStringList{"{10}{30}b", "{10}{20}a", "{5}{6}c"}));
    }

    void sortOffShowsStoredOrderAndRestoreKeepsTheRow() {
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:09:c", "00:00:01:a", "00:00:05:b"});
        doc->setCurrentRow(2); // c in view order
        const auto sort = doc->switchSortOff();
        QCOMPARE(written(*doc), (QStringList{"00:00:09:c", "00:00:01:a", "00:00:05:b"}));
        QCOMPARE(doc->currentLine()->text, QString("c"));
        doc->restoreSort(sort);
        QCOMPARE(doc->currentRow(), 2);
        QCOMPARE(doc->currentLine()->text, QString("c"));
    }

    void editedRowMovesAndStaysCurrent() {
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:01:a", "00:00:05:b", "00:00:09:c"});
        QSignalSpy reordered(doc->model(), &QAbstractItemModel::layoutChanged);
        doc->setCurrentRow(0);
        SubtitleLine row = *doc->currentLine();
        row.setValue(SubtitleColumn::StartSeconds, u"07");
        doc->setCurrentLine(row);
        QCOMPARE(doc->currentRow(), 1);
        QCOMPARE(doc->currentLine()->text, QString("a"));
        QCOMPARE(reordered.count(), 1);
        // A text change does not reorder.
        doc->setText(1, "A");
        QCOMPARE(reordered.count(), 1);
    }

    // An edited row is moved to its place among the others; the order is the one a full sort gives, for
    // every sort, with equal keys and odd values among the rows.
    void editedRowFindsThePlaceAFullSortGives() {
        const QStringList values{"00", "05", "07", "5", "", "0x", "59"};
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("{0:00:%1}{0:%2:00}r%3")
                         .arg(values[i % values.size()], values[(i * 3) % values.size()])
                         .arg(i);
        auto doc = documentOf(SubtitleFormat::PowerDivX, lines);
        const std::vector<SubtitleSort> sorts{
            {SubtitleSortKey::Start, false}, {SubtitleSortKey::Start, true}, {SubtitleSortKey::End, false}};
        for (size_t n = 0; n < 120; ++n) {
            const SubtitleSort sort = sorts[n % sorts.size()];
            doc->setSort(sort);
            const int view = int((n * 7) % size_t(doc->rowCount()));
            SubtitleLine row = doc->line(view);
            row.setValue(SubtitleColumn::StartSeconds, values[(n * 5) % values.size()]);
            row.setValue(SubtitleColumn::EndMinutes, values[(n * 2) % values.size()]);
            doc->setLine(view, row);
            std::vector<int> moved;
            for (int v = 0; v < doc->rowCount(); ++v)
                moved.push_back(doc->storedIndex(v));
            doc->setSort(std::nullopt);
            doc->setSort(sort);
            std::vector<int> sorted;
            for (int v = 0; v < doc->rowCount(); ++v)
                sorted.push_back(doc->storedIndex(v));
            QCOMPARE(moved, sorted);
        }
    }

    void deleteMovesCursorToFollowingOrNewLast() {
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:01:a", "00:00:05:b", "00:00:09:c"});
        QSignalSpy removed(doc->model(), &QAbstractItemModel::rowsRemoved);
        doc->setCurrentRow(1);
        doc->deleteCurrentRow();
        QCOMPARE(doc->currentLine()->text, QString("c"));
        doc->deleteCurrentRow();
        QCOMPARE(doc->currentLine()->text, QString("a"));
        doc->deleteCurrentRow();
        QCOMPARE(doc->currentRow(), -1);
        QCOMPARE(doc->counterText(), QString("0 / 0"));
        QCOMPARE(removed.count(), 3);
        QCOMPARE(removed.first().at(1).toInt(), 1);
    }

    void insertGoesBeforeCurrentInStoredOrder() {
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:09:c", "00:00:01:a"});
        doc->setCurrentRow(1); // c, stored first
        QSignalSpy inserted(doc->model(), &QAbstractItemModel::rowsInserted);
        const SubtitleLine row = SubtitleLine::fromTime(u"00", u"00", u"05", "new");
        const int at = doc->insertRowBeforeCurrent(row);
        QCOMPARE(at, 1);
        QCOMPARE(doc->storedLine(0).text, QString("new"));
        QCOMPARE(written(*doc), (QStringList{"00:00:01:a", "00:00:05:new", "00:00:09:c"}));
        QCOMPARE(inserted.count(), 1);
    }

    void appendedRowTakesItsPlaceInView() {
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:01:a", "00:00:09:c"});
        doc->setCurrentRow(1);
        QSignalSpy inserted(doc->model(), &QAbstractItemModel::rowsInserted);
        SubtitleLine row = doc->line(0);
        row.setValue(SubtitleColumn::StartSeconds, u"05");
        row.text = "b";
        doc->appendRow(row);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 1);
        QCOMPARE(written(*doc), (QStringList{"00:00:01:a", "00:00:05:b", "00:00:09:c"}));
        QCOMPARE(doc->currentLine()->text, QString("c")); // the cursor stays on its row
        QCOMPARE(doc->storedLine(2).text, QString("b"));
    }

    void buildingForUnknownFormatGivesNoTable() {
        SubtitleDocument doc;
        QVERIFY(!doc.buildLineTable(SubtitleFormat::Unknown));
        QVERIFY(!doc.hasTable());
        QVERIFY(doc.buildLineTable(SubtitleFormat::PowerDivX));
        QCOMPARE(SubtitleColumnTitles(doc.tableFormat()),
                 (QStringList{"H:M:S", "M", "S", "H:M:S ", "M ", "S ", "Text"}));
        QVERIFY(!doc.buildLineTable(SubtitleFormat::Unknown));
        QVERIFY(!doc.hasTable());
    }

    void choosingUnknownKeepsNotation() {
        SubtitleDocument doc;
        doc.setFormat(SubtitleFormat::MicroDVD);
        QCOMPARE(doc.notation(), TimingNotation::Frame);
        doc.setFormat(SubtitleFormat::Unknown);
        QCOMPARE(doc.notation(), TimingNotation::Frame);
        doc.setFormat(SubtitleFormat::DKS);
        QCOMPARE(NotationText(doc.notation()), QString("Zapis czasowy."));
    }

    void displayTexts() {
        auto pdx = documentOf(SubtitleFormat::PowerDivX, {"{1:2:3}{4:05:6}x"});
        QCOMPARE(pdx->displayStart(0), QString("01:02:03"));
        QCOMPARE(pdx->displayEnd(0), QString("04:05:06"));
        auto mp2 = documentOf(SubtitleFormat::MediaPlayer2, {"[ 100 ][200]x"});
        QCOMPARE(mp2->displayStart(0), QString("100 / 200"));
    }

    void stateRestoresEverything() {
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:09:c", "00:00:01:a"});
        doc->setCurrentRow(1);
        const SubtitleDocumentState before = doc->state();
        doc->switchSortOff();
        doc->deleteCurrentRow();
        doc->setText(0, "changed");
        QSignalSpy reset(doc->model(), &QAbstractItemModel::modelReset);
        doc->restoreState(before);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(doc->state().rows, before.rows);
        QCOMPARE(doc->sort(), before.sort);
        QCOMPARE(doc->currentLine()->text, QString("c"));
    }

    void changedFlagSignalsOnlyOnChange() {
        SubtitleDocument doc;
        QSignalSpy spy(&doc, &SubtitleDocument::changedFlagChanged);
        doc.setChanged(true);
        doc.setChanged(true);
        doc.setChanged(false);
        QCOMPARE(spy.count(), 2);
    }
};

SUBTITLE_TEST_CLASS(SubtitleDocumentTest)
#include "test_subtitle_document.moc"
