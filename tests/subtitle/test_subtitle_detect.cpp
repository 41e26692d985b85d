#include "subtitle_test_support.h"

#include "core/subtitle/subtitle_detect.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;

namespace {
QStringList repeat(const QString& line, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << line;
    return out;
}
} // namespace

class SubtitleDetectTest : public QObject {
    Q_OBJECT
private slots:
    void singleLineTests_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("tmplayer");
        QTest::addColumn<bool>("microdvd");
        QTest::addColumn<bool>("powerdivx");
        QTest::addColumn<bool>("mediaplayer2");
        QTest::newRow("tmplayer two-digit hours") << "00:01:02:Ala" << true << false << false << false;
        QTest::newRow("tmplayer one-digit hours") << "0:01:02:Ala" << true << false << false << false;
        QTest::newRow("tmplayer leading space") << " 00:01:02:Ala" << false << false << false << false;
        QTest::newRow("tmplayer four characters") << "0:01" << false << false << false << false;
        QTest::newRow("microdvd") << "{1}{25}Ala" << false << true << false << false;
        QTest::newRow("microdvd spaced") << " {1} {25} Ala" << false << true << false << false;
        QTest::newRow("microdvd second brace last") << "{1}{25}" << false << false << false << false;
        QTest::newRow("powerdivx") << "{0:00:01}{0:00:03}Ala" << false << false << true << false;
        QTest::newRow("powerdivx second brace last")
            << "{0:00:01}{0:00:03}" << false << false << false << false;
        QTest::newRow("mediaplayer2") << "[10][25]Ala" << false << false << false << true;
        QTest::newRow("mediaplayer2 six characters") << "[1][2]" << false << false << false << false;
    }
    void singleLineTests() {
        QFETCH(QString, line);
        QFETCH(bool, tmplayer);
        QFETCH(bool, microdvd);
        QFETCH(bool, powerdivx);
        QFETCH(bool, mediaplayer2);
        QCOMPARE(LooksLikeTMPlayerLine(line), tmplayer);
        QCOMPARE(LooksLikeMicroDVDLine(line), microdvd);
        QCOMPARE(LooksLikePowerDivXLine(line), powerdivx);
        QCOMPARE(LooksLikeMediaPlayer2Line(line), mediaplayer2);
    }

    void vote_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<SubtitleFormat>("format");
        QTest::newRow("empty buffer") << QStringList{} << SubtitleFormat::Unknown;
        QTest::newRow("seven valid lines are too few") << repeat("00:00:01:A", 7) << SubtitleFormat::Unknown;
        QTest::newRow("eight of ten win")
            << repeat("00:00:01:A", 8) + repeat("x", 2) << SubtitleFormat::TMPlayer;
        QTest::newRow("only the first ten count")
            << repeat("00:00:01:A", 8) + repeat("nothing", 4) << SubtitleFormat::TMPlayer;
        QTest::newRow("valid lines after the tenth do not count")
            << repeat("nothing", 3) + repeat("00:00:01:A", 20) << SubtitleFormat::Unknown;
        QTest::newRow("microdvd") << repeat("{1}{25}Ala", 10) << SubtitleFormat::MicroDVD;
        QTest::newRow("dks") << repeat("[00:00:05]Ala", 10) << SubtitleFormat::DKS;
        QTest::newRow("powerdivx") << repeat("{0:00:01}{0:00:03}Ala", 10) << SubtitleFormat::PowerDivX;
        QTest::newRow("mediaplayer2 is not dks") << repeat("[10][25]Ala", 10) << SubtitleFormat::MediaPlayer2;
        QTest::newRow("dks count reset by a line without colon")
            << repeat("[00:00:05]A", 2) + QStringList{"bez dwukropka"} + repeat("[00:00:05]A", 7)
            << SubtitleFormat::Unknown;
        QTest::newRow("dks short line without colon passed over")
            << repeat("[00:00:05]A", 2) + QStringList{"krotka"} + repeat("[00:00:05]A", 6)
            << SubtitleFormat::DKS;
        QTest::newRow("tmplayer tried before dks") << repeat("00:00:05:A", 10) << SubtitleFormat::TMPlayer;
    }
    void vote() {
        QFETCH(QStringList, lines);
        QFETCH(SubtitleFormat, format);
        TimingNotation notation = TimingNotation::Time;
        QCOMPARE(DetectSubtitleFormat(lines, &notation), format);
        QCOMPARE(notation, NotationOfFormat(format));
    }

    void files_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<SubtitleFormat>("format");
        QTest::newRow("tmplayer") << "tmplayer.txt" << SubtitleFormat::TMPlayer;
        QTest::newRow("tmplayer indented") << "tmplayer_leading_space.txt" << SubtitleFormat::Unknown;
        QTest::newRow("microdvd with codes") << "microdvd.txt" << SubtitleFormat::MicroDVD;
        QTest::newRow("dks") << "dks.txt" << SubtitleFormat::DKS;
        QTest::newRow("powerdivx") << "powerdivx.txt" << SubtitleFormat::PowerDivX;
        QTest::newRow("mediaplayer2") << "mediaplayer2.txt" << SubtitleFormat::MediaPlayer2;
        QTest::newRow("utf-8 with bom") << "utf8_bom_crlf.txt" << SubtitleFormat::TMPlayer;
        QTest::newRow("windows-1250") << "cp1250.txt" << SubtitleFormat::MicroDVD;
    }
    void files() {
        QFETCH(QString, file);
        QFETCH(SubtitleFormat, format);
        QString error;
        QCOMPARE(DetectSubtitleFileFormat(subtitle_test::fixture(file), &error), format);
        QCOMPARE(error, QString());
    }

    void unreadableFileIsUnknownWithError() {
        QTemporaryDir dir;
        QString error;
        QCOMPARE(DetectSubtitleFileFormat(dir.filePath("missing.txt"), &error), SubtitleFormat::Unknown);
        QVERIFY(!error.isEmpty());
    }
};

SUBTITLE_TEST_CLASS(SubtitleDetectTest)
#include "test_subtitle_detect.moc"
