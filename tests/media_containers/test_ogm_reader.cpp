#include "container_builders.h"
#include "container_test_support.h"

#include "core/media/ogm_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

class OgmReaderTest : public QObject {
    Q_OBJECT

private slots:
    void frameRate_data();
    void frameRate();
    void audioBitrate_data();
    void audioBitrate();
    void durationFromLastVideoPage_data();
    void durationFromLastVideoPage();
    void videoBitrateOfLargeFile();
    void withoutVorbisHeader();
    void withoutVideoHeader();
    void zeroTimeUnitKeepsAudioValues();
    void damagedHeaders_data();
    void damagedHeaders();
    void codecCodeStopsAtZero();
    void stopDuringEndSearchKeepsEarlierValues();
};

void OgmReaderTest::frameRate_data() {
    QTest::addColumn<quint64>("timeUnit");
    QTest::addColumn<QString>("fps");
    QTest::newRow("25 fps") << quint64(400000) << "25.000";
    QTest::newRow("23.976 fps") << quint64(417083) << "23.976";
    QTest::newRow("29.97 fps") << quint64(333667) << "29.970";
    QTest::newRow("only the low 32 bits count") << ((quint64(1) << 32) | 400000) << "25.000";
}

void OgmReaderTest::frameRate() {
    QFETCH(quint64, timeUnit);
    OgmSpec spec;
    spec.timeUnit = timeUnit;
    const ReaderRun run = runReader(ReadOgm, ogmFile(spec));
    QVERIFY2(!run.threw, qPrintable(run.error));
    QTEST(run.values.Fps, "fps");
    QCOMPARE(run.values.Resolution, QStringLiteral("640 x 480"));
    QCOMPARE(run.values.VideoCodec, QStringLiteral("XVID - XVID MPEG 4 - OggS File"));
}

void OgmReaderTest::audioBitrate_data() {
    QTest::addColumn<quint32>("nominal");
    QTest::addColumn<QString>("audioBitrate");
    QTest::newRow("128 kbit/s") << quint32(128000) << "128 Kbit/s";
    QTest::newRow("not rounded to the bit-rate list") << quint32(100999) << "100 Kbit/s";
    QTest::newRow("lowest accepted, 16 kbit/s") << quint32(16000) << "16 Kbit/s";
    QTest::newRow("below 16 kbit/s") << quint32(15999) << "0 Kbit/s";
    QTest::newRow("highest accepted, 350 kbit/s") << quint32(350999) << "350 Kbit/s";
    QTest::newRow("above 350 kbit/s") << quint32(400000) << "0 Kbit/s";
    QTest::newRow("nominal rate unset (-1)") << quint32(0xFFFFFFFF) << "0 Kbit/s";
}

void OgmReaderTest::audioBitrate() {
    QFETCH(quint32, nominal);
    OgmSpec spec;
    spec.ident.nominalBitrate = nominal;
    spec.ident.channels = 6;
    spec.ident.sampleRate = 48000;
    const ReaderRun run = runReader(ReadOgm, ogmFile(spec));
    QVERIFY2(!run.threw, qPrintable(run.error));
    QTEST(run.values.AudioBitrate, "audioBitrate");
    if (run.values.AudioBitrate == QLatin1String("0 Kbit/s"))
        QCOMPARE(run.values.VideoBitrate, QStringLiteral("0 Kbit/s"));
    QCOMPARE(run.values.Channels, QStringLiteral("6 kanałów (Surround 5.1)"));
    QCOMPARE(run.values.SampleRate, QStringLiteral("48000 Hz"));
    // The two bytes after the identification header are the "Og" of the next page.
    QCOMPARE(run.values.AudioCodec, QStringLiteral("OGG Vorbis Audio Codec mode 1"));
}

void OgmReaderTest::durationFromLastVideoPage_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("videoBitrate");

    auto withTail = [](QList<OggTailPage> tail, int trailing = 0) {
        OgmSpec spec;
        spec.tail = tail;
        return ogmFile(spec) + QByteArray(trailing, '\0');
    };
    const uint64_t noPosition = ~uint64_t(0);

    QTest::newRow("150000 frames at 25 fps") << withTail({{1, 150000}}) << "01:40:00"
                                             << "0 Kbit/s";
    // Audio granules count samples: 441000 of them would read as 4 h 54 min of video.
    QTest::newRow("audio page after the last video page") << withTail({{1, 250}, {2, 441000}}) << "00:00:10"
                                                          << "0 Kbit/s";
    QTest::newRow("page that finishes no packet") << withTail({{1, 250}, {1, noPosition}}) << "00:00:10"
                                                  << "0 Kbit/s";
    QTest::newRow("two video pages in one search block: the lower one")
        << withTail({{1, 250, 20}, {1, 300, 20}}) << "00:00:10"
        << "0 Kbit/s";
    QTest::newRow("video page 61000 bytes from the end") << withTail({{1, 250}}, 61000 - 128) << "00:00:10"
                                                         << "0 Kbit/s";
    QTest::newRow("video page 61300 bytes from the end") << withTail({{1, 250}}, 61300 - 128) << "00:00:00"
                                                         << "> 1 Kbit/s";
    QTest::newRow("no page near the end") << withTail({}, 70000) << "00:00:00"
                                          << "> 1 Kbit/s";
    QTest::newRow("hour count past 99") << withTail({{1, 25 * 360000}}) << "100:00:00"
                                        << "0 Kbit/s";
    // A header packet outside any page: the stream is unknown, so any page counts.
    QTest::newRow("header outside a page")
        << ogmVideoHeader("XVID", 400000, 64, 48) + QByteArray(3000, '\0') + oggPage(0, 500, 5, 9, {"x"})
        << "00:00:20"
        << "0 Kbit/s";
}

void OgmReaderTest::durationFromLastVideoPage() {
    QFETCH(QByteArray, bytes);
    const ReaderRun run = runReader(ReadOgm, bytes);
    QVERIFY2(!run.threw, qPrintable(run.error));
    QTEST(run.values.Duration, "duration");
    // 128 kbit/s of audio outweighs these small files; without a duration no rate is worked out.
    QTEST(run.values.VideoBitrate, "videoBitrate");
}

// 734 003 200 bytes, 6000 s, 128 kbit/s of audio: 978.67 kbit/s in all, 850 of them video. The file is
// sparse: only its first and last pages hold data.
void OgmReaderTest::videoBitrateOfLargeFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.ogm"));
    OgmSpec spec;
    spec.tail = {};
    const QByteArray head = ogmFile(spec);
    const QByteArray last = oggPage(kOggLast, 150000, 1, 99, {QByteArray(100, 'v')});
    const qint64 size = 734003200;
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(head), head.size());
        QVERIFY(f.resize(size - last.size()));
        QVERIFY(f.seek(size - last.size()));
        QCOMPARE(f.write(last), last.size());
    }
    FileByteSource source(path);
    QCOMPARE(source.size(), size);
    const ReaderRun run = runReader(ReadOgm, source);
    QVERIFY2(!run.threw, qPrintable(run.error));
    QCOMPARE(run.values.FileSize, QStringLiteral("700.00 MB"));
    QCOMPARE(run.values.Duration, QStringLiteral("01:40:00"));
    QCOMPARE(run.values.AudioBitrate, QStringLiteral("128 Kbit/s"));
    QCOMPARE(run.values.VideoBitrate, QStringLiteral("850 Kbit/s"));
}

void OgmReaderTest::withoutVorbisHeader() {
    OgmSpec spec;
    spec.vorbis = false;
    const ReaderRun run = runReader(ReadOgm, ogmFile(spec));
    QVERIFY(!run.threw);
    QCOMPARE(run.values.Channels, QStringLiteral("Unknown"));
    QCOMPARE(run.values.SampleRate, QStringLiteral("0 Hz"));
    QCOMPARE(run.values.AudioBitrate, QStringLiteral("0 Kbit/s"));
    QCOMPARE(run.values.VideoBitrate, QStringLiteral("0 Kbit/s"));
    QCOMPARE(run.values.AudioCodec, QStringLiteral("Microsoft PCM Format"));
    QCOMPARE(run.values.Duration, QStringLiteral("00:00:10"));
}

// Shown whatever ShowInfo says; the values of the last file are cleared all the same.
void OgmReaderTest::withoutVideoHeader() {
    const QByteArray bytes = oggPage(kOggFirst, 0, 2, 0, {vorbisIdentification()}) +
                             oggPage(0, 0, 2, 1, {vorbisComment()}) + QByteArray(2000, '\0');
    const ReaderRun run = runReader(ReadOgm, bytes);
    QVERIFY(!run.threw);
    QCOMPARE(run.messages, QStringList{QStringLiteral("Brak strumienia Video")});
    QCOMPARE(run.values, MediaValues{});
}

void OgmReaderTest::zeroTimeUnitKeepsAudioValues() {
    OgmSpec spec;
    spec.timeUnit = 0;
    const ReaderRun run = runReader(ReadOgm, ogmFile(spec));
    QVERIFY(run.threw);
    QVERIFY(!run.values.FileSize.isEmpty());
    QCOMPARE(run.values.AudioCodec, QStringLiteral("OGG Vorbis Audio Codec mode 1"));
    QCOMPARE(run.values.AudioBitrate, QStringLiteral("128 Kbit/s"));
    QCOMPARE(run.values.Channels, QStringLiteral("2 kanały (Stereo)"));
    QCOMPARE(run.values.SampleRate, QStringLiteral("44100 Hz"));
    QCOMPARE(run.values.Fps, QString());
    QCOMPARE(run.values.VideoCodec, QString());
    QCOMPARE(run.values.Duration, QString());
    QCOMPARE(run.values.Resolution, QString());
}

void OgmReaderTest::damagedHeaders_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("resolution");

    const QByteArray video = oggPage(kOggFirst, 0, 1, 0, {ogmVideoHeader("XVID", 400000, 320, 240)});
    const QByteArray vorbis = oggPage(kOggFirst, 0, 2, 0, {vorbisIdentification()});
    // Video header at 28: its height ends at byte 28 + 53.
    QTest::newRow("video header cut inside the picture size") << video.left(28 + 50) << true << QString();
    QTest::newRow("vorbis header cut before its last field")
        << video + vorbis.left(28 + 25) << true << QString();
    // Shorter than the 1000 bytes the searches cover, yet whole: a small file is no damaged one.
    QTest::newRow("whole file under 1 kB")
        << video + vorbis + oggPage(0, 250, 1, 1, {"v"}) << false << "320 x 240";
    QTest::newRow("video header alone, under 1 kB") << video << false << "320 x 240";
}

void OgmReaderTest::damagedHeaders() {
    QFETCH(QByteArray, bytes);
    const ReaderRun run = runReader(ReadOgm, bytes);
    QTEST(run.threw, "fails");
    QTEST(run.values.Resolution, "resolution");
    if (run.threw)
        QCOMPARE(run.values, MediaValues{});
}

void OgmReaderTest::codecCodeStopsAtZero() {
    OgmSpec spec;
    spec.code = QByteArray("DIB\0", 4);
    const ReaderRun run = runReader(ReadOgm, ogmFile(spec));
    QVERIFY(!run.threw);
    QCOMPARE(run.values.VideoCodec, QStringLiteral("DIB - Uncompressed RGB - OggS File"));
}

// Stop pressed while the end of the file is searched: the audio values stay, nothing after them is set.
void OgmReaderTest::stopDuringEndSearchKeepsEarlierValues() {
    OgmSpec spec;
    spec.tail = {};
    const QByteArray bytes = ogmFile(spec) + QByteArray(70000, '\0');
    const ReaderRun full = runReader(ReadOgm, bytes);
    QVERIFY(full.yields > 200); // the header searches, then one step per block from the end
    const ReaderRun stopped = runReader(ReadOgm, bytes, full.yields - 100);
    QVERIFY(!stopped.threw);
    QCOMPARE(stopped.values.SampleRate, QStringLiteral("44100 Hz"));
    QCOMPARE(stopped.values.Fps, QString());
    QCOMPARE(stopped.values.Duration, QString());
}

int runOgmReaderTest(int argc, char** argv) {
    OgmReaderTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_ogm_reader.moc"
