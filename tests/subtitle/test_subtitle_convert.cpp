#include "subtitle_test_support.h"

#include "core/subtitle/subtitle_convert.h"
#include "core/util/error.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using subtitle_test::documentOf;
using subtitle_test::written;

class SubtitleConvertTest : public QObject {
    Q_OBJECT
private slots:
    // What the conversion writes into the line buffer, FPS 25.000 and D = 2 unless the row says.
    void convert_data() {
        QTest::addColumn<SubtitleFormat>("from");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<SubtitleFormat>("to");
        QTest::addColumn<QStringList>("buffer");
        const auto T = SubtitleFormat::TMPlayer;
        const auto M = SubtitleFormat::MicroDVD;
        const auto D = SubtitleFormat::DKS;
        const auto P = SubtitleFormat::PowerDivX;
        const auto MP = SubtitleFormat::MediaPlayer2;
        const QStringList abc{"00:00:05:A", "00:00:06:B", "00:00:20:C"};
        QTest::newRow("tmplayer to microdvd: ends by the next start, the duration, last start + D")
            << T << abc << M << QStringList{"{125}{150}A", "{150}{200}B", "{500}{550}C"};
        QTest::newRow("tmplayer to powerdivx: unpadded numbers")
            << T << abc << P << QStringList{"{0:0:5}{0:0:6}A", "{0:0:6}{0:0:8}B", "{0:0:20}{0:0:22}C"};
        QTest::newRow("tmplayer to dks keeps the stored components")
            << T << QStringList{"0:1:2:x"} << D << QStringList{"[00:01:02]x"};
        QTest::newRow("tmplayer first row at zero")
            << T << QStringList{"00:00:00:A", "00:00:10:B"} << M << QStringList{"{0}{50}A", "{250}{300}B"};
        QTest::newRow("tmplayer to mediaplayer2 like microdvd")
            << T << abc << MP << QStringList{"[125][150]A", "[150][200]B", "[500][550]C"};
        QTest::newRow("dks to microdvd") << D << QStringList{"[00:00:05]A", "[00:00:06]B"} << M
                                         << QStringList{"{125}{150}A", "{150}{200}B"};
        QTest::newRow("dks to tmplayer") << D << QStringList{"[00:00:05]A"} << T << QStringList{"00:00:05:A"};
        QTest::newRow("dks to powerdivx") << D << QStringList{"[00:00:05]A", "[00:00:20]B"} << P
                                          << QStringList{"{0:0:5}{0:0:7}A", "{0:0:20}{0:0:22}B"};
        QTest::newRow("microdvd to tmplayer rounds 40.48 down")
            << M << QStringList{"{1012}{1100}X"} << T << QStringList{"0:0:40:X"};
        QTest::newRow("microdvd to dks rounds 40.52 up")
            << M << QStringList{"{1013}{1100}X"} << D << QStringList{"[0:0:41]X"};
        QTest::newRow("microdvd to powerdivx ignores its own end")
            << M << QStringList{"{125}{140}A", "{150}{400}B"} << P
            << QStringList{"{0:0:5}{0:0:6}A", "{0:0:6}{0:0:8}B"};
        QTest::newRow("microdvd to mediaplayer2 keeps frames")
            << M << QStringList{"{100}{200}X", "{300}{}Y"} << MP
            << QStringList{"[            100][            200]X", "[            300][            300]Y"};
        QTest::newRow("mediaplayer2 to microdvd keeps frames")
            << MP << QStringList{"[100][200]X"} << M << QStringList{"{            100}{            200}X"};
        QTest::newRow("mediaplayer2 to tmplayer")
            << MP << QStringList{"[1012][1100]X"} << T << QStringList{"0:0:40:X"};
        QTest::newRow("mediaplayer2 to powerdivx") << MP << QStringList{"[125][140]A", "[150][400]B"} << P
                                                   << QStringList{"{0:0:5}{0:0:6}A", "{0:0:6}{0:0:8}B"};
        QTest::newRow("powerdivx to microdvd: next end cut to the next start")
            << P << QStringList{"{0:0:5}{0:0:9}A", "{0:0:6}{0:0:8}B"} << M
            << QStringList{"{125}{150}A", "{150}{200}B"};
        QTest::newRow("powerdivx to microdvd: the duration when the next row is far")
            << P << QStringList{"{0:0:5}{0:0:6}A", "{0:0:20}{0:0:30}B"} << M
            << QStringList{"{125}{175}A", "{500}{550}B"};
        QTest::newRow("powerdivx to tmplayer drops the end")
            << P << QStringList{"{0:0:5}{0:0:9}A"} << T << QStringList{"00:00:05:A"};
        QTest::newRow("powerdivx to dks")
            << P << QStringList{"{0:0:5}{0:0:9}A"} << D << QStringList{"[00:00:05]A"};
        QTest::newRow("powerdivx to mediaplayer2") << P << QStringList{"{0:0:5}{0:0:9}A", "{0:0:6}{0:0:8}B"}
                                                   << MP << QStringList{"[125][150]A", "[150][200]B"};
        QTest::newRow("times past 65535 seconds wrap")
            << M << QStringList{"{1638425}{1638450}X"} << T << QStringList{"0:0:1:X"};
    }
    void convert() {
        QFETCH(SubtitleFormat, from);
        QFETCH(QStringList, lines);
        QFETCH(SubtitleFormat, to);
        QFETCH(QStringList, buffer);
        auto doc = documentOf(from, lines);
        QCOMPARE(ConvertedSubtitleLines(from, to, doc->storedLines(), "25.000", 2), buffer);
        doc->setCurrentRow(doc->rowCount() - 1);
        ConvertSubtitleFormat(*doc, to, "25.000", 2);
        QCOMPARE(doc->format(), to);
        QCOMPARE(doc->notation(), NotationOfFormat(to));
        QCOMPARE(doc->tableFormat(), to);
        // The table holds what the new format's reader makes of those lines.
        QCOMPARE(written(*doc), written(*documentOf(to, buffer)));
        QCOMPARE(doc->rowCount(), lines.size());
        QCOMPARE(doc->currentRow(), 0);
        QVERIFY(!doc->changed());
    }

    // A PowerDivX row without an end time converts: the end rule reads the end of the row that follows,
    // never the row's own, so only the first row's missing end is never needed.
    void powerDivXFirstRowWithoutEnd() {
        auto doc = documentOf(SubtitleFormat::PowerDivX,
                              {"{0:00:01}Ala", "{0:00:05}{0:00:07}B", "{0:00:10}{0:00:12}C"});
        QCOMPARE(doc->line(0).endHours(), QString());
        ConvertSubtitleFormat(*doc, SubtitleFormat::MicroDVD, "25.000", 2);
        QCOMPARE(written(*doc), (QStringList{"{25}{75}", "{125}{175}B", "{250}{300}C"}));
        QCOMPARE(doc->line(0).text, QString());
    }

    // An error names the row: its number, its line in the file and the row as written.
    void conversionErrorNamesTheRow() {
        auto doc = documentOf(SubtitleFormat::TMPlayer,
                              {"bez struktury", "00:00:01:a", "xx:00:02:Ala ma", "00:00:03:c"});
        try {
            ConvertSubtitleFormat(*doc, SubtitleFormat::MicroDVD, "25.000", 2);
            QFAIL("no error");
        } catch (const ConversionError& e) {
            QCOMPARE(e.message(), QString("Wiersz 3 (linia 3 pliku, \"xx:00:02:Ala ma\"): "
                                          "'xx' nie jest poprawną liczbą całkowitą"));
        }
        // A row made in the editor has no line in the file.
        auto frames = documentOf(SubtitleFormat::MicroDVD, {"{10}{20}a"});
        frames->appendRow(SubtitleLine::fromFrames(u"x1", u"30", "new"));
        QVERIFY_THROWS_EXCEPTION(ConversionError,
                                 ConvertSubtitleFormat(*frames, SubtitleFormat::DKS, "25.000", 2));
        try {
            ConvertSubtitleFormat(*frames, SubtitleFormat::DKS, "25.000", 2);
        } catch (const ConversionError& e) {
            QCOMPARE(e.message(),
                     QString("Wiersz 2 (\"{x1}{30}new\"): 'x1' nie jest poprawną liczbą całkowitą"));
        }
    }

    void readBackShowsPaddedTimes() {
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:05:A", "00:00:06:B"});
        ConvertSubtitleFormat(*doc, SubtitleFormat::PowerDivX, "25.000", 2);
        QCOMPARE(doc->displayStart(0), QString("00:00:05"));
        QCOMPARE(doc->displayEnd(0), QString("00:00:06"));
        QCOMPARE(doc->displayEnd(1), QString("00:00:08"));
    }

    void convertsRowsInViewOrder() {
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:01:a", "00:00:09:c"});
        doc->setSort(SubtitleSort{SubtitleSortKey::Start, true});
        ConvertSubtitleFormat(*doc, SubtitleFormat::DKS, "25.000", 2);
        const auto sort = doc->switchSortOff();
        QCOMPARE(written(*doc), (QStringList{"[00:00:09]c", "[00:00:01]a"}));
        doc->restoreSort(sort);
    }

    void failureLeavesDocumentAsItWas_data() {
        QTest::addColumn<SubtitleFormat>("from");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<SubtitleFormat>("to");
        QTest::addColumn<QString>("fps");
        QTest::newRow("component not a number")
            << SubtitleFormat::TMPlayer << QStringList{"00:00:01:a", "xx:00:02:b", "00:00:03:c"}
            << SubtitleFormat::MicroDVD << "25.000";
        QTest::newRow("frame not a number")
            << SubtitleFormat::MicroDVD << QStringList{"{10}{20}a", "{1x}{2}b"} << SubtitleFormat::TMPlayer
            << "25.000";
        QTest::newRow("fps not a number")
            << SubtitleFormat::TMPlayer << QStringList{"00:00:01:a"} << SubtitleFormat::MicroDVD << "ab.cde";
        QTest::newRow("fps zero") << SubtitleFormat::MicroDVD << QStringList{"{10}{20}a"}
                                  << SubtitleFormat::DKS << "00.000";
        QTest::newRow("a middle powerdivx row without end")
            << SubtitleFormat::PowerDivX
            << QStringList{"{0:00:01}{0:00:02}a", "{0:00:05}b", "{0:00:09}{0:00:10}c"}
            << SubtitleFormat::MicroDVD << "25.000";
    }
    void failureLeavesDocumentAsItWas() {
        QFETCH(SubtitleFormat, from);
        QFETCH(QStringList, lines);
        QFETCH(SubtitleFormat, to);
        QFETCH(QString, fps);
        auto doc = documentOf(from, lines);
        const SubtitleDocumentState before = doc->state();
        QVERIFY_THROWS_EXCEPTION(ConversionError, ConvertSubtitleFormat(*doc, to, fps, 2));
        QCOMPARE(doc->format(), from);
        QCOMPARE(doc->tableFormat(), from);
        QCOMPARE(doc->storedLines(), before.rows);
        QCOMPARE(doc->lineBuffer(), before.lineBuffer);
    }

    void toUnknownKeepsTableAndEmptiesBuffer() {
        auto doc = documentOf(SubtitleFormat::MicroDVD, {"{10}{20}a"});
        ConvertSubtitleFormat(*doc, SubtitleFormat::Unknown, "25.000", 2);
        QCOMPARE(doc->format(), SubtitleFormat::Unknown);
        QCOMPARE(doc->notation(), TimingNotation::Frame);
        QCOMPARE(doc->rowCount(), 1);
        QVERIFY(doc->lineBuffer().isEmpty());
    }

    // TMPlayer -> DKS -> TMPlayer keeps every row, also rows without valid times.
    void roundTripThroughDksKeepsRows() {
        SubtitleDocument doc;
        OpenSubtitleFile(doc, subtitle_test::fixture("tmplayer.txt"));
        QCOMPARE(doc.rowCount(), 10);
        const auto rows = doc.storedLines();
        ConvertSubtitleFormat(doc, SubtitleFormat::DKS, "25.000", 2);
        QCOMPARE(doc.rowCount(), 10);
        ConvertSubtitleFormat(doc, SubtitleFormat::TMPlayer, "25.000", 2);
        QCOMPARE(doc.storedLines(), rows);
    }

    void everyPairKeepsEveryRow() {
        const QStringList source{"00:00:01:a", "00:00:02:b|c", "00:10:00:d"};
        for (int a = 1; a < kSubtitleFormatCount; ++a) {
            for (int b = 1; b < kSubtitleFormatCount; ++b) {
                auto doc = documentOf(SubtitleFormat::TMPlayer, source);
                ConvertSubtitleFormat(*doc, static_cast<SubtitleFormat>(a), "25.000", 2);
                ConvertSubtitleFormat(*doc, static_cast<SubtitleFormat>(b), "25.000", 2);
                QCOMPARE(doc->rowCount(), 3);
                QCOMPARE(doc->line(2).text, QString("d"));
                ConvertSubtitleFormat(*doc, SubtitleFormat::TMPlayer, "25.000", 2);
                QCOMPARE(written(*doc), source);
            }
        }
    }
};

SUBTITLE_TEST_CLASS(SubtitleConvertTest)
#include "test_subtitle_convert.moc"
