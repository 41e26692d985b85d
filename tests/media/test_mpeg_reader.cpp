#include "core/media/byte_source.h"
#include "core/media/media_info.h"
#include "core/media/mpeg_reader.h"
#include "media_test_support.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QByteArray kLayer2Joint("\xFF\xFD\xB4\x40", 4); // MPEG-1 Layer II 224 kbit/s 48 kHz joint stereo

struct MpegParts {
    uint8_t packByte = 0x21;
    int width = 352, height = 288, frameRateCode = 3, bitRateValue = 2875; // 1150 kbit/s
    bool firstGop = true; // right after the sequence header, as encoders write it
    int firstHours = 0, firstMinutes = 0, firstSeconds = 0;
    int middlePadding = 5000;
    bool gop = true;
    int hours = 1, minutes = 5, seconds = 9;
    int gopToAudio = 100;
    bool audio = true;
    QByteArray audioPayload = AudioFrames(kLayer2Joint, 672, 3);
    int tailPadding = 200;
};

// pack, sequence header, the first group of pictures, some filler, then (near the end) the last group of
// pictures and an audio packet.
QByteArray buildMpeg(const MpegParts& p) {
    QByteArray b = PackHeader(p.packByte);
    b.append(SequenceHeader(p.width, p.height, p.frameRateCode, p.bitRateValue));
    if (p.firstGop)
        b.append(GopHeader(p.firstHours, p.firstMinutes, p.firstSeconds));
    b.append(QByteArray(p.middlePadding, '\x11'));
    if (p.gop)
        b.append(GopHeader(p.hours, p.minutes, p.seconds));
    b.append(QByteArray(p.gopToAudio, '\x11'));
    if (p.audio) {
        b.append(AudioPacketStart());
        b.append(p.audioPayload);
    }
    b.append(QByteArray(p.tailPadding, '\x11'));
    return b;
}

MediaValues read(const QByteArray& bytes, MediaKind kind, MpegVersion before = MpegVersion::None) {
    MemoryByteSource source(bytes);
    MediaValues values;
    RecordingHost host;
    const bool stop = false;
    CodecTables codecs;
    MediaReadContext ctx{source, values, host, codecs, stop};
    ctx.kind = kind;
    ctx.mpegVersion = before;
    if (kind == MediaKind::Vcd)
        ReadVcd(ctx);
    else
        ReadMpeg(ctx);
    return values;
}

} // namespace

class MpegReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Expected values from ffprobe on the same files (see scripts/media-fixtures/mpeg.sh):
    //   mpeg_mpeg1_mp2.mpg  mpeg1video 64x48 25/1 (bit rate field 104857200 = variable), mp2 48000 Hz 1 ch
    //   64000 mpeg_mpeg2_mp2.mpg  mpeg2video 96x64 30000/1001, mp2 44100 Hz 2 ch 96000 vcd_track.dat
    //   mpeg1video 64x48 25/1, mp2 44100 Hz 2 ch 64000
    // Durations are about 2 s, 2 s and 0.85 s; the last group-of-pictures time code is at whole seconds.
    void realFilesAgreeWithFfprobe_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected"); // Fps Resolution VideoCodec VideoBitrate AudioCodec
                                                   // SampleRate AudioBitrate Channels Duration
        // ffmpeg writes the variable-rate marker into the sequence header (ffprobe: 104857200 b/s); it is
        // not a rate, so no video bit rate is reported.
        QTest::newRow("MPEG-1") << "mpeg_mpeg1_mp2.mpg"
                                << QStringList{"25.000",    "64 x 48",           "MPEG1 - Microsoft MPEG 1",
                                               "",          "MPEG 1 - Layer II", "48000 Hz",
                                               "64 Kbit/s", "1 kanał (Mono)",    "00:00:01"};
        QTest::newRow("MPEG-2") << "mpeg_mpeg2_mp2.mpg"
                                << QStringList{"29.970",    "96 x 64",           "MPEG2 - Microsoft MPEG 2",
                                               "",          "MPEG 1 - Layer II", "44100 Hz",
                                               "96 Kbit/s", "2 kanały (Stereo)", "00:00:01"};
        // 0.85 s long: its last group of pictures starts at 00:00:00.
        QTest::newRow("VCD") << "vcd_track.dat"
                             << QStringList{
                                    "25.000",    "64 x 48",           "MPEG1 - Microsoft MPEG 1 - VCD File",
                                    "",          "MPEG 1 - Layer II", "44100 Hz",
                                    "64 Kbit/s", "2 kanały (Stereo)", "00:00:00"};
        // One minute at 6 Mbit/s with 18-frame groups of pictures (ffprobe: 720x480 30000/1001, mp2
        // 48000 Hz 2 ch 192000, 60.0 s): the last time code (00:00:59) lies 485 KB before the end.
        // The sequence header gives the 9 Mbit/s maximum rate.
        QTest::newRow("DVD rate, last group of pictures far from the end")
            << "mpeg_dvd_ntsc_6mbit.cut"
            << QStringList{"29.970",      "720 x 480",         "MPEG2 - Microsoft MPEG 2",
                           "9000 Kbit/s", "MPEG 1 - Layer II", "48000 Hz",
                           "192 Kbit/s",  "2 kanały (Stereo)", "00:00:59"};
        // ffprobe: 96x64 25/1, timecode 10:00:00:00, mp2 48000 Hz 1 ch 32000, 2.37 s.
        QTest::newRow("time codes from 10:00:00:00")
            << "mpeg_timecode_10h.mpg"
            << QStringList{"25.000",    "96 x 64",           "MPEG2 - Microsoft MPEG 2",
                           "",          "MPEG 1 - Layer II", "48000 Hz",
                           "32 Kbit/s", "1 kanał (Mono)",    "00:00:02"};
    }
    void realFilesAgreeWithFfprobe() {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path =
            file.endsWith(QLatin1String(".cut")) ? ExpandCutFixture(file, folder.path()) : MediaFixture(file);
        QVERIFY2(!path.isEmpty(), qPrintable(file));
        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(path, host);
        const QStringList got{info.GetFps(),          info.GetResolution(), info.GetVideoCodec(),
                              info.GetVideoBitrate(), info.GetAudioCodec(), info.GetSampleRate(),
                              info.GetAudioBitrate(), info.GetChannels(),   info.GetDuration()};
        QCOMPARE(got, expected);
        QCOMPARE(info.GetFileSize(), SizeText(QFileInfo(path).size()));
    }

    void versionAndFrameRate_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("packByte");
        QTest::addColumn<int>("frameRateCode");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QString>("fps");
        QTest::newRow("MPEG-1 pack") << 4 << 0x21 << 3 << "MPEG1 - Microsoft MPEG 1"
                                     << "25.000";
        QTest::newRow("MPEG-2 pack") << 4 << 0x44 << 3 << "MPEG2 - Microsoft MPEG 2"
                                     << "25.000";
        QTest::newRow("neither pattern in MPEG") << 4 << 0x00 << 4 << "MPEG?"
                                                 << "29.970";
        QTest::newRow("neither pattern in VCD") << 3 << 0x00 << 1 << "MPEG1 - Microsoft MPEG 1 - VCD File"
                                                << "23.976";
        QTest::newRow("MPEG-2 pack in VCD") << 3 << 0x44 << 9 << "MPEG2 - Microsoft MPEG 2 - VCD File"
                                            << "15.000";
        QTest::newRow("frame-rate code 0") << 4 << 0x21 << 0 << "MPEG1 - Microsoft MPEG 1"
                                           << "BŁĘDNY";
        QTest::newRow("frame-rate code 10") << 4 << 0x21 << 10 << "MPEG1 - Microsoft MPEG 1"
                                            << "BŁĘDNY";
        QTest::newRow("frame-rate code 8") << 4 << 0x21 << 8 << "MPEG1 - Microsoft MPEG 1"
                                           << "60.000";
    }
    void versionAndFrameRate() {
        QFETCH(int, kind);
        QFETCH(int, packByte);
        QFETCH(int, frameRateCode);
        QFETCH(QString, videoCodec);
        QFETCH(QString, fps);
        MpegParts p;
        p.packByte = uint8_t(packByte);
        p.frameRateCode = frameRateCode;
        const MediaValues v = read(buildMpeg(p), MediaKind(kind), MpegVersion::Mpeg2Pack);
        QCOMPARE(v.VideoCodec, videoCodec);
        QCOMPARE(v.Fps, fps);
        QCOMPARE(v.Resolution, QStringLiteral("352 x 288"));
        QCOMPARE(v.VideoBitrate, QStringLiteral("1150 Kbit/s"));
        QCOMPARE(v.Duration, QStringLiteral("01:05:09"));
        QCOMPARE(v.AudioCodec, QStringLiteral("MPEG 1 - Layer II"));
        QCOMPARE(v.SampleRate, QStringLiteral("48000 Hz"));
        QCOMPARE(v.AudioBitrate, QStringLiteral("224 Kbit/s"));
        QCOMPARE(v.Channels, QStringLiteral("Joint Stereo"));
    }

    void endOfStream_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("audioCodec");
        // Without audio the backward scan runs over the whole last 60000 bytes, where every time code met
        // counts anew: the first group of pictures must lie before them.
        MpegParts videoOnly;
        videoOnly.audio = false;
        videoOnly.middlePadding = 70000;
        QTest::newRow("video only") << buildMpeg(videoOnly) << "01:05:09"
                                    << "";
        // The only group of pictures is the first one: the stream lasts less than a second.
        MpegParts oneGop;
        oneGop.gop = false;
        QTest::newRow("one group of pictures") << buildMpeg(oneGop) << "00:00:00"
                                               << "MPEG 1 - Layer II";
        // No time code anywhere: no duration rather than a made-up 00:00:00.
        MpegParts noGop;
        noGop.firstGop = false;
        noGop.gop = false;
        QTest::newRow("no group of pictures") << buildMpeg(noGop) << ""
                                              << "MPEG 1 - Layer II";
        // An audio packet without any frame header, not even in the middle of the file: no invented format.
        MpegParts noFrame;
        noFrame.audioPayload = QByteArray(800, '\x22');
        QTest::newRow("audio packet without a frame") << buildMpeg(noFrame) << "01:05:09"
                                                      << "";
        // The last group of pictures lies more than 60000 bytes before the end, as at DVD bit rates; the
        // audio packet after it is still the one the last 60000 bytes show.
        MpegParts farGop;
        farGop.gopToAudio = 700000;
        QTest::newRow("last group of pictures 700 KB from the end") << buildMpeg(farGop) << "01:05:09"
                                                                    << "MPEG 1 - Layer II";
        // Beyond the 4 MiB bound nothing is found, the first group of pictures included.
        MpegParts outOfReach;
        outOfReach.audio = false;
        outOfReach.tailPadding = 4 * 1024 * 1024;
        QTest::newRow("group of pictures beyond the bound") << buildMpeg(outOfReach) << ""
                                                            << "";
        // Time codes that start elsewhere than at zero: the length is last minus first.
        MpegParts timeOfDay;
        timeOfDay.firstHours = 10;
        timeOfDay.hours = 11;
        QTest::newRow("time codes from 10:00:00") << buildMpeg(timeOfDay) << "01:05:09"
                                                  << "MPEG 1 - Layer II";
        MpegParts midnight;
        midnight.firstHours = 23;
        midnight.firstMinutes = 59;
        midnight.hours = 0;
        midnight.minutes = 1;
        midnight.seconds = 30;
        QTest::newRow("time codes across midnight") << buildMpeg(midnight) << "00:02:30"
                                                    << "MPEG 1 - Layer II";
        // Without a group of pictures in the first 120000 bytes the last time code is the length.
        MpegParts noFirst;
        noFirst.firstGop = false;
        noFirst.middlePadding = 130000;
        QTest::newRow("no first group of pictures") << buildMpeg(noFirst) << "01:05:09"
                                                    << "MPEG 1 - Layer II";
        // The audio packet is found in the middle of the file when none follows the packet start.
        MpegParts middle;
        middle.audioPayload = QByteArray(100, '\x22');
        QByteArray withMiddle = buildMpeg(middle);
        const QByteArray layer3 = AudioFrames(QByteArray("\xFF\xFB\x90\x64", 4), 417, 3);
        withMiddle.replace(withMiddle.size() / 2, layer3.size(), layer3);
        QTest::newRow("frame found in the middle") << withMiddle << "01:05:09"
                                                   << "MPEG 1 - Layer III";
    }
    void endOfStream() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, duration);
        QFETCH(QString, audioCodec);
        const MediaValues v = read(bytes, MediaKind::Mpeg);
        QCOMPARE(v.Duration, duration);
        QCOMPARE(v.AudioCodec, audioCodec);
        QCOMPARE(v.SampleRate.isEmpty(), audioCodec.isEmpty());
        QCOMPARE(v.AudioBitrate.isEmpty(), audioCodec.isEmpty());
        QCOMPARE(v.Channels.isEmpty(), audioCodec.isEmpty());
        QCOMPARE(v.Fps, QStringLiteral("25.000"));
    }

    // Without both a sequence and a pack header only the bit rate can be told.
    void startHeadersMissing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("videoBitrate");
        QTest::addColumn<QString>("videoCodec");
        const QByteArray seq = SequenceHeader(352, 288, 3, 2875);
        QTest::newRow("sequence header only") << (seq + QByteArray(3000, '\x11')) << 4 << "1150 Kbit/s"
                                              << "";
        QTest::newRow("pack header only") << (PackHeader(0x21) + QByteArray(3000, '\x11')) << 4 << ""
                                          << "";
        QTest::newRow("VCD without headers") << QByteArray(3000, '\x11') << 3 << ""
                                             << " - VCD File";
        QTest::newRow("pack header beyond 120000 bytes")
            << (seq + QByteArray(120000, '\x11') + PackHeader(0x21)) << 4 << "1150 Kbit/s"
            << "";
        QTest::newRow("variable bit rate")
            << (seq.left(8) + QByteArray("\xFF\xFF\xC0", 3) + QByteArray(200, '\x11')) << 4 << ""
            << "";
    }
    void startHeadersMissing() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(QString, videoBitrate);
        QFETCH(QString, videoCodec);
        MediaValues expected;
        expected.VideoBitrate = videoBitrate;
        expected.VideoCodec = videoCodec;
        QCOMPARE(read(bytes, MediaKind(kind)), expected);
    }

    void elementaryStreamFromFfmpeg() {
        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(MediaFixture(QStringLiteral("mpeg_video_elementary.m1v")), host);
        QCOMPARE(int(info.Kind()), 4);
        MediaValues expected; // its only value would be the variable-rate marker
        QCOMPARE(info.values(), expected);
    }

    // A file cut in its first packet: the start is read, the end is whatever the bytes hold, nothing throws.
    void truncatedRealFile() {
        TMediaInfo info;
        info.setShowInfo(true);
        RecordingHost host;
        info.AnalyzeFile(MediaFixture(QStringLiteral("bad_mpeg_truncated.mpg")), host);
        QCOMPARE(int(info.Kind()), 4);
        QCOMPARE(info.GetResolution(), QStringLiteral("64 x 48"));
        QCOMPARE(info.GetFps(), QStringLiteral("25.000"));
    }

    // An MPEG file analysed after an MPEG-2 one starts again from version 0.
    void versionDoesNotLeak() {
        MpegParts p;
        p.packByte = 0x00;
        QCOMPARE(read(buildMpeg(p), MediaKind::Mpeg, MpegVersion::Mpeg2Pack).VideoCodec,
                 QStringLiteral("MPEG?"));
    }

    // A header cut at the end of the file ends the reader; what was found stays.
    void sequenceHeaderCutAtTheEnd() {
        const QByteArray bytes =
            PackHeader(0x21) + QByteArray(100, '\x11') + SequenceHeader(352, 288, 3, 2875).left(6);
        MemoryByteSource source(bytes);
        MediaValues values;
        RecordingHost host;
        const bool stop = false;
        CodecTables codecs;
        MediaReadContext ctx{source, values, host, codecs, stop};
        ctx.kind = MediaKind::Mpeg;
        QVERIFY_THROWS_EXCEPTION(std::exception, ReadMpeg(ctx));
        QCOMPARE(ctx.mpegVersion, MpegVersion::Mpeg1Pack);
        QVERIFY(values.Fps.isEmpty());
    }
};

VANTREL_MEDIA_TEST(MpegReaderTest)
#include "test_mpeg_reader.moc"
