#include "container_builders.h"
#include "container_test_support.h"

#include "core/media/realmedia_reader.h"

#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace {
const QByteArray kAudioName = "Audio Stream";
const QByteArray kVideoName = "Video Stream";
const QByteArray kAudioMime = "audio/x-pn-realaudio";
const QByteArray kVideoMime = "video/x-pn-realvideo";

QByteArray video(const QByteArray& code, uint16_t w, uint16_t h, uint16_t fps, uint32_t bitrate = 450000,
                 uint16_t version = 0) {
    return rmMdpr(kVideoName, kVideoMime, bitrate, 0, rmVideoData(code, w, h, fps), version);
}
QByteArray audio(const RealAudioHeader& header, uint32_t bitrate, uint32_t durationMs = 0) {
    return rmMdpr(kAudioName, kAudioMime, bitrate, durationMs, rmAudioData(header));
}
} // namespace

class RealMediaReaderTest : public QObject {
    Q_OBJECT

private slots:
    void duration_data();
    void duration();
    void streams_data();
    void streams();
    void audioHeaderVersions_data();
    void audioHeaderVersions();
    void searchWindow_data();
    void searchWindow();
    void damagedHeaders_data();
    void damagedHeaders();
    void realAudioName_data();
    void realAudioName();
};

void RealMediaReaderTest::duration_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("duration");
    const QByteArray cook = audio({}, 64000, 3600500);
    QTest::newRow("from the file properties") << rmFile({rmProp(5400000), cook}) << "01:30:00";
    QTest::newRow("file properties without one: the first stream's")
        << rmFile({rmProp(0), cook}) << "01:00:00";
    QTest::newRow("file properties of version 1 are passed over")
        << rmFile({rmProp(5400000, 1), cook}) << "01:00:00";
    QTest::newRow("a negative stream duration counts as none")
        << rmFile({rmProp(0), rmMdpr(kAudioName, kAudioMime, 64000, 0xFFFFFFF0, rmAudioData({})),
                   video("RV40", 320, 240, 25), cook})
        << "00:00:00";
    QTest::newRow("beyond 2^31 ms") << rmFile({rmProp(0xFFFFFFFF), cook}) << "1193:02:47";
}

void RealMediaReaderTest::duration() {
    QFETCH(QByteArray, bytes);
    const ReaderRun run = runReader(ReadRealMedia, bytes);
    QVERIFY2(!run.threw, qPrintable(run.error));
    QTEST(run.values.Duration, "duration");
}

void RealMediaReaderTest::streams_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("videoValues"); // Fps, Resolution, VideoCodec, VideoBitrate
    QTest::addColumn<QStringList>("audioValues"); // AudioCodec, AudioBitrate, Channels, SampleRate

    const QStringList noVideo = {"", "0 x 0", "UNKNOWN - RMVB File", "0 Kbit/s"};
    const QStringList noAudio = {"UNKNOWN", "0 Kbit/s", "Unknown", "0 Hz"};
    const QStringList rv40 = {"25.000", "640 x 480", "RV40 - RealVideo 10 - RMVB File", "450 Kbit/s"};
    const QStringList cook = {"RealAudio G2", "64 Kbit/s", "2 kanały (Stereo)", "44100 Hz"};
    const QByteArray rv40Stream = video("RV40", 640, 480, 25);
    const QByteArray cookStream = audio({}, 64000);

    QTest::newRow("video and audio") << rmFile({rmProp(1000), rv40Stream, cookStream}) << rv40 << cook;
    QTest::newRow("audio first") << rmFile({rmProp(1000), cookStream, rv40Stream}) << rv40 << cook;
    QTest::newRow("no streams") << rmFile({rmProp(1000)}) << noVideo << noAudio;
    QTest::newRow("dnet at a rate without a name")
        << rmFile({audio({.code = "dnet"}, 44100)}) << noVideo
        << QStringList{"UNKNOWN", "48 Kbit/s", "2 kanały (Stereo)", "44100 Hz"};
    QTest::newRow("media properties of version 1 are passed over")
        << rmFile({video("RV40", 640, 480, 25, 450000, 1), cookStream}) << noVideo << cook;
    QTest::newRow("audio data without the .ra mark: only its bit rate is kept")
        << rmFile({rv40Stream, audio({.goodMagic = false}, 64000)}) << rv40
        << QStringList{"UNKNOWN", "64 Kbit/s", "Unknown", "0 Hz"};
    // Muxers that name their streams otherwise still give the RealMedia mime types.
    QTest::newRow("streams known by their mime types")
        << rmFile({rmMdpr("The Video Stream", kVideoMime, 450000, 0, rmVideoData("RV40", 640, 480, 25)),
                   rmMdpr("The Audio Stream", kAudioMime, 64000, 0, rmAudioData({}))})
        << rv40 << cook;
    QTest::newRow("stream known by neither name nor mime type")
        << rmFile({rmMdpr("Event Stream", "application/x-pn-events", 450000, 0,
                          rmVideoData("RV40", 640, 480, 25))})
        << noVideo << noAudio;
    QTest::newRow("a later video stream replaces an earlier one")
        << rmFile({rv40Stream, video("RV30", 320, 240, 15, 225000), cookStream})
        << QStringList{"15.000", "320 x 240", "RV30 - RealVideo 8 - RMVB File", "225 Kbit/s"} << cook;
    QTest::newRow("the search ends once both streams are found")
        << rmFile({rv40Stream, cookStream, video("RV30", 320, 240, 15, 225000)}) << rv40 << cook;
}

void RealMediaReaderTest::streams() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, videoValues);
    QFETCH(QStringList, audioValues);
    const ReaderRun run = runReader(ReadRealMedia, bytes);
    QVERIFY2(!run.threw, qPrintable(run.error));
    const MediaValues& v = run.values;
    QCOMPARE((QStringList{v.Fps, v.Resolution, v.VideoCodec, v.VideoBitrate}), videoValues);
    QCOMPARE((QStringList{v.AudioCodec, v.AudioBitrate, v.Channels, v.SampleRate}), audioValues);
}

void RealMediaReaderTest::audioHeaderVersions_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("audioCodec");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("sampleRate");

    QTest::newRow("version 3: 8000 Hz, no codec code")
        << rmFile({audio({.version = 3, .channels = 1}, 8000)}) << "UNKNOWN"
        << "1 kanał (Mono)"
        << "8000 Hz";
    // Version 4 holds a 16-bit sample rate and names the codec in the second of two short texts.
    QTest::newRow("version 4 dnet")
        << rmFile({audio({.version = 4, .sampleRate = 32000, .channels = 1, .code = "dnet"}, 32000)})
        << "RealAudio v3 (32kbps Music Mono)"
        << "1 kanał (Mono)"
        << "32000 Hz";
    QTest::newRow("version 4 sipr")
        << rmFile({audio({.version = 4, .sampleRate = 8000, .channels = 1, .code = "sipr"}, 6444)})
        << "RealAudio v4 (6.5kbps Voice)"
        << "1 kanał (Mono)"
        << "8000 Hz";
    // Version 5 keeps six other bytes where version 4 has its sample rate.
    QTest::newRow("version 5 atrc")
        << rmFile({audio({.version = 5, .sampleRate = 44100, .channels = 2, .code = "atrc"}, 132000)})
        << "RealAudio 8"
        << "2 kanały (Stereo)"
        << "44100 Hz";
    QTest::newRow("version 5 raac")
        << rmFile({audio({.version = 5, .sampleRate = 48000, .channels = 6, .code = "raac"}, 256000)})
        << "RealAudio 10"
        << "6 kanałów (Surround 5.1)"
        << "48000 Hz";
    QTest::newRow("unknown version: values stay unset") << rmFile({audio({.version = 6}, 64000)}) << "UNKNOWN"
                                                        << "Unknown"
                                                        << "0 Hz";
}

void RealMediaReaderTest::audioHeaderVersions() {
    QFETCH(QByteArray, bytes);
    const ReaderRun run = runReader(ReadRealMedia, bytes);
    QVERIFY2(!run.threw, qPrintable(run.error));
    QTEST(run.values.AudioCodec, "audioCodec");
    QTEST(run.values.Channels, "channels");
    QTEST(run.values.SampleRate, "sampleRate");
}

// Header identifiers are looked for only where they start within the first 60000 bytes.
void RealMediaReaderTest::searchWindow_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("resolution");
    QTest::newRow("starting 4 bytes before the limit") << 59996 << "640 x 480";
    QTest::newRow("starting 3 bytes before the limit") << 59997 << "0 x 0";
}

void RealMediaReaderTest::searchWindow() {
    QFETCH(int, position);
    const QByteArray prop = rmProp(1000);
    const QByteArray filler(position - 18 - prop.size(), '\0');
    const ReaderRun run = runReader(ReadRealMedia, rmFile({prop, filler, video("RV40", 640, 480, 25)}));
    QVERIFY2(!run.threw, qPrintable(run.error));
    QTEST(run.values.Resolution, "resolution");
}

void RealMediaReaderTest::damagedHeaders_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("fps");
    const QByteArray rv40 = video("RV40", 640, 480, 25);
    const QByteArray cook = audio({}, 64000);
    QTest::newRow("cut inside the stream name") << rmFile({rv40}).left(18 + 45) << true << "";
    QTest::newRow("cut inside the second stream's header: the frame rate stays")
        << rmFile({rv40, cook}).left(18 + rv40.size() + 60) << true << "25.000";
    QTest::newRow("cut inside the video data") << rmFile({rv40}).left(18 + 100) << true << "";
    QTest::newRow("shorter than a header identifier") << QByteArray(".RM") << false << "";
}

void RealMediaReaderTest::damagedHeaders() {
    QFETCH(QByteArray, bytes);
    const ReaderRun run = runReader(ReadRealMedia, bytes);
    QTEST(run.threw, "fails");
    QTEST(run.values.Fps, "fps");
    if (run.threw)
        QCOMPARE(run.values.Resolution, QString());
}

void RealMediaReaderTest::realAudioName_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("bitrate");
    QTest::addColumn<QString>("name");
    QTest::newRow("14_4") << "14_4" << qint64(8000) << "RealAudio v2 (14.4kbps)";
    QTest::newRow("lpcJ") << "lpcJ" << qint64(0) << "RealAudio v2 (14.4kbps)";
    QTest::newRow("28.8") << "28.8" << qint64(1) << "RealAudio v2 (28.8kbps)";
    QTest::newRow("sipr without a rate") << "sipr" << qint64(0) << "RealAudio v4";
    QTest::newRow("sipr 16000") << "sipr" << qint64(16000) << "RealAudio v4 (16kbps Wideband)";
    QTest::newRow("sipr at another rate") << "sipr" << qint64(5000) << "UNKNOWN";
    QTest::newRow("dnet without a rate") << "dnet" << qint64(0) << "RealAudio v3";
    QTest::newRow("dnet 15963") << "dnet" << qint64(15963) << "RealAudio v3 (16kbps Music Mid/High Response)";
    QTest::newRow("dnet 79947") << "dnet" << qint64(79947) << "RealAudio v3 (80kbps Music Mono)";
    QTest::newRow("dnet 80000") << "dnet" << qint64(80000) << "RealAudio v3 (80kbps Music Stereo)";
    QTest::newRow("cook at any rate") << "cook" << qint64(12345) << "RealAudio G2";
    QTest::newRow("codes are case-sensitive") << "COOK" << qint64(64000) << "UNKNOWN";
    QTest::newRow("ralf") << "ralf" << qint64(0) << "Real Audio Lossless Format";
    QTest::newRow("whrl") << "whrl" << qint64(0) << "Real Multichannel Audio";
    QTest::newRow("racp") << "racp" << qint64(0) << "RealAudio 10";
    QTest::newRow("no code") << "" << qint64(0) << "UNKNOWN";
}

void RealMediaReaderTest::realAudioName() {
    QFETCH(QString, code);
    QFETCH(qint64, bitrate);
    QTEST(RealAudioName(code, bitrate), "name");
}

int runRealMediaReaderTest(int argc, char** argv) {
    RealMediaReaderTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_realmedia_reader.moc"
