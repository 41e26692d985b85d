#include "container_builders.h"
#include "container_test_support.h"

#include "core/media/asf_reader.h"

#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

Q_DECLARE_METATYPE(vantrel::test::AsfSpec)

class AsfReaderTest : public QObject {
    Q_OBJECT

private slots:
    void duration_data();
    void duration();
    void streams_data();
    void streams();
    void packetRateAndFileBitrate();
    void noPlayDuration_data();
    void noPlayDuration();
    void damagedFiles_data();
    void damagedFiles();
};

void AsfReaderTest::duration_data() {
    QTest::addColumn<quint64>("playDuration");
    QTest::addColumn<quint64>("preroll");
    QTest::addColumn<QString>("duration");
    QTest::newRow("6000 s less a 5 s preroll") << quint64(60000000000) << quint64(5000) << "01:39:55";
    QTest::newRow("no preroll") << quint64(60000000000) << quint64(0) << "01:40:00";
    QTest::newRow("each part cut to whole seconds first")
        << quint64(60009999999) << quint64(999) << "01:40:00";
    QTest::newRow("beyond 32 bits of seconds") << quint64(50000000000000000) << quint64(0) << "1388888:53:20";
}

void AsfReaderTest::duration() {
    QFETCH(quint64, playDuration);
    QFETCH(quint64, preroll);
    AsfSpec spec;
    spec.playDuration = playDuration;
    spec.preroll = preroll;
    const ReaderRun run = runReader(ReadAsf, asfFile(spec));
    QVERIFY2(!run.threw, qPrintable(run.error));
    QTEST(run.values.Duration, "duration");
}

void AsfReaderTest::streams_data() {
    QTest::addColumn<AsfSpec>("spec");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("videoCodec");
    QTest::addColumn<QString>("audioCodec");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("sampleRate");
    QTest::addColumn<QString>("audioBitrate");

    const QString noAudio[] = {"Microsoft PCM Format", "Unknown", "0 Hz", "0 Kbit/s"};
    auto with = [](QList<AsfAudio> audio, QList<AsfVideo> video) {
        AsfSpec s;
        s.audio = audio;
        s.video = video;
        return s;
    };

    QTest::newRow("audio and video") << with({{0x0161, 2, 44100, 16000, true}}, {{"MP43", 640, 480, true}})
                                     << "640 x 480"
                                     << "MP43 - Microsoft MPEG4 v3 - ASF File"
                                     << "DivX Audio (Windows Media Audio V2)"
                                     << "2 kanały (Stereo)"
                                     << "44100 Hz"
                                     << "128 Kbit/s";
    QTest::newRow("code not in the table")
        << with({}, {{"WMV3", 320, 240, true}}) << "320 x 240"
        << "UNKNOWN - ASF File" << noAudio[0] << noAudio[1] << noAudio[2] << noAudio[3];
    QTest::newRow("audio without spread error correction is not read")
        << with({{0x0161, 2, 44100, 16000, false}}, {{"MP43", 640, 480, true}}) << "640 x 480"
        << "MP43 - Microsoft MPEG4 v3 - ASF File" << noAudio[0] << noAudio[1] << noAudio[2] << noAudio[3];
    QTest::newRow("video with error correction is not read")
        << with({{0x0162, 6, 48000, 24000, true}}, {{"MP43", 640, 480, false}}) << "0 x 0"
        << "UNKNOWN - ASF File"
        << "Windows Media Audio 9 Professional"
        << "6 kanałów (Surround 5.1)"
        << "48000 Hz"
        << "192 KBit/s";
    QTest::newRow("the later of two video streams")
        << with({}, {{"MP43", 640, 480, true}, {"MP42", 176, 144, true}}) << "176 x 144"
        << "MP42 - Microsoft MPEG4 v2 - ASF File" << noAudio[0] << noAudio[1] << noAudio[2] << noAudio[3];
    QTest::newRow("the later of two audio streams")
        << with({{0x0161, 2, 44100, 16000, true}, {0x0055, 1, 22050, 4000, true}}, {}) << "0 x 0"
        << "UNKNOWN - ASF File"
        << "MPEG Layer-3 CBR or VBR"
        << "1 kanał (Mono)"
        << "22050 Hz"
        << "32 Kbit/s";
    QTest::newRow("no streams") << with({}, {}) << "0 x 0"
                                << "UNKNOWN - ASF File" << noAudio[0] << noAudio[1] << noAudio[2]
                                << noAudio[3];
    AsfSpec beyondHeader = with({{0x0161, 2, 44100, 16000, true}}, {{"MP43", 640, 480, true}});
    // The header object is 359 bytes; the video stream object starts at 230, one past the stated size.
    beyondHeader.headerSizeDelta = -130;
    QTest::newRow("stream past the header object size is not seen") << beyondHeader << "0 x 0"
                                                                    << "UNKNOWN - ASF File"
                                                                    << "DivX Audio (Windows Media Audio V2)"
                                                                    << "2 kanały (Stereo)"
                                                                    << "44100 Hz"
                                                                    << "128 Kbit/s";
}

void AsfReaderTest::streams() {
    QFETCH(AsfSpec, spec);
    const ReaderRun run = runReader(ReadAsf, asfFile(spec));
    QVERIFY2(!run.threw, qPrintable(run.error));
    QTEST(run.values.Resolution, "resolution");
    QTEST(run.values.VideoCodec, "videoCodec");
    QTEST(run.values.AudioCodec, "audioCodec");
    QTEST(run.values.Channels, "channels");
    QTEST(run.values.SampleRate, "sampleRate");
    QTEST(run.values.AudioBitrate, "audioBitrate");
}

// The file properties carry no frame rate: packets per second stand in; the bit rate is the file's.
void AsfReaderTest::packetRateAndFileBitrate() {
    AsfSpec spec;
    spec.packets = 255;
    spec.playDuration = 130000000; // 13 s
    spec.preroll = 3000;           // less 3 s
    spec.dataBytes = 100000;
    const QByteArray bytes = asfFile(spec);
    QCOMPARE(bytes.size(), 100417);
    const ReaderRun run = runReader(ReadAsf, bytes);
    QVERIFY2(!run.threw, qPrintable(run.error));
    QCOMPARE(run.values.Fps, QStringLiteral("25.500"));
    QCOMPARE(run.values.VideoBitrate, QStringLiteral("80 Kbit/s")); // 100417 bytes over 10 s: 80.33 kbit/s
    QCOMPARE(run.values.FileSize, QStringLiteral("0.10 MB"));
}

void AsfReaderTest::noPlayDuration_data() {
    QTest::addColumn<quint64>("playDuration");
    QTest::addColumn<quint64>("preroll");
    QTest::newRow("play duration under a second") << quint64(9999999) << quint64(0);
    QTest::newRow("preroll as long as the play") << quint64(30000000) << quint64(3000);
    QTest::newRow("preroll longer than the play") << quint64(30000000) << quint64(8000);
}

// Without a duration the packet rate cannot be worked out: what was set before stays.
void AsfReaderTest::noPlayDuration() {
    QFETCH(quint64, playDuration);
    QFETCH(quint64, preroll);
    AsfSpec spec;
    spec.playDuration = playDuration;
    spec.preroll = preroll;
    const ReaderRun run = runReader(ReadAsf, asfFile(spec));
    QVERIFY(run.threw);
    QCOMPARE(run.values.Duration, QStringLiteral("00:00:00"));
    QCOMPARE(run.values.SampleRate, QStringLiteral("44100 Hz"));
    QVERIFY(!run.values.FileSize.isEmpty());
    QCOMPARE(run.values.Fps, QString());
    QCOMPARE(run.values.Resolution, QString());
    QCOMPARE(run.values.VideoCodec, QString());
    QCOMPARE(run.values.VideoBitrate, QString());
}

void AsfReaderTest::damagedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray whole = asfFile(AsfSpec{});
    AsfSpec hugeHeader;
    hugeHeader.headerSizeDelta = int64_t(1) << 40;
    AsfSpec noFileProperties;
    noFileProperties.fileProperties = false;
    QTest::newRow("cut inside the header object") << whole.left(200);
    QTest::newRow("cut inside the header size") << whole.left(20);
    QTest::newRow("header size far past the end") << asfFile(hugeHeader);
    QTest::newRow("no file properties object") << asfFile(noFileProperties);
}

void AsfReaderTest::damagedFiles() {
    QFETCH(QByteArray, bytes);
    const ReaderRun run = runReader(ReadAsf, bytes);
    QVERIFY(run.threw);
    QCOMPARE(run.values.Fps, QString());
    QCOMPARE(run.values.Resolution, QString());
}

int runAsfReaderTest(int argc, char** argv) {
    AsfReaderTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_asf_reader.moc"
