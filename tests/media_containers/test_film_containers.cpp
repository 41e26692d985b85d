// The Matroska, MP4/MOV and transport stream readers over files made by ffmpeg
// (scripts/media-fixtures/containers.sh), checked value by value against what ffprobe reported of the
// same files, through the whole component: recognition by content, then the reader.

#include "container_test_support.h"
#include "ffprobe_expectations.h"

#include "core/media/media_info.h"

#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

class FilmContainersTest : public QObject {
    Q_OBJECT

private slots:
    void agreesWithFfprobe_data();
    void agreesWithFfprobe();
};

void FilmContainersTest::agreesWithFfprobe_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    const QStringList names = ProbedFixtureNames();
    QVERIFY2(!names.isEmpty(), "containers.ffprobe.json is missing: run scripts/make-media-fixtures");
    for (const QString& name : names) {
        int kind = 0;
        if (name.startsWith(QLatin1String("mkv_")) || name.startsWith(QLatin1String("webm_")))
            kind = int(MediaKind::Matroska);
        else if (name.startsWith(QLatin1String("mp4_")) || name.startsWith(QLatin1String("mov_")) ||
                 name.startsWith(QLatin1String("m4v_")))
            kind = int(MediaKind::IsoMedia);
        else
            kind = int(MediaKind::MpegTs);
        QTest::newRow(qPrintable(name)) << name << kind;
    }
}

void FilmContainersTest::agreesWithFfprobe() {
    QFETCH(QString, file);
    QFETCH(int, kind);
    const ProbedFilm probed = ProbedExpectation(file);
    TMediaInfo info;
    MediaHost host;
    info.AnalyzeFile(fixture(file), host);
    QVERIFY2(info.AnalysisFailure() == nullptr, qPrintable(info.AnalysisError()));
    QCOMPARE(int(info.Kind()), kind);

    const MediaValues& got = info.values();
    const MediaValues& want = probed.expected;
    QCOMPARE(got.FileSize, want.FileSize);
    QCOMPARE(got.Duration, want.Duration);
    QCOMPARE(got.VideoCodec, want.VideoCodec);
    QCOMPARE(got.Resolution, want.Resolution);
    QCOMPARE(got.Fps, want.Fps);
    QCOMPARE(got.AudioCodec, want.AudioCodec);
    QCOMPARE(got.SampleRate, want.SampleRate);
    QCOMPARE(got.Channels, want.Channels);
    QVERIFY2(got.AudioBitrate == want.AudioBitrate,
             qPrintable(QStringLiteral("audio bit rate %1, ffprobe %2 (%3)")
                            .arg(got.AudioBitrate, want.AudioBitrate, probed.note)));
    if (probed.videoBitrateDerived && !got.VideoBitrate.isEmpty()) {
        const int ours = got.VideoBitrate.section(QLatin1Char(' '), 0, 0).toInt();
        const int theirs = want.VideoBitrate.section(QLatin1Char(' '), 0, 0).toInt();
        QVERIFY2(std::abs(ours - theirs) <= 1,
                 qPrintable(QStringLiteral("video bit rate %1, ffprobe %2 (%3)")
                                .arg(got.VideoBitrate, want.VideoBitrate, probed.note)));
    } else {
        QVERIFY2(got.VideoBitrate == want.VideoBitrate,
                 qPrintable(QStringLiteral("video bit rate %1, ffprobe %2 (%3)")
                                .arg(got.VideoBitrate, want.VideoBitrate, probed.note)));
    }
}

int runFilmContainersTest(int argc, char** argv) {
    FilmContainersTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_film_containers.moc"
