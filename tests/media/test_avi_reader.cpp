/*
 * Checks the AVI reader in two ways. One is TMediaInfo::AnalyzeFile on real fixture files or on
 * files written to a temporary folder. The other is ReadAvi run directly on headers that BuildAvi
 * lays out from an AviFields, with one or a few fields changed per row. Each data-driven pair
 * follows Qt Test's scheme: the _data slot declares the columns and rows, and the slot of the same
 * name fetches one row per run. The expected values are the reader's formatted texts, so any
 * change in rounding, units or wording fails a comparison.
 */
#include "core/media/avi_reader.h"
#include "core/media/byte_source.h"
#include "core/media/media_info.h"
#include "media_test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Runs ReadAvi over bytes held in memory and returns the values it set. The host is a fresh
// RecordingHost whose records are thrown away, and the stop flag is a constant false, so the
// reader is never asked to give up part way. Codec names come from a default CodecTables unless
// the caller passes other tables.
MediaValues readAvi(const QByteArray& bytes, const CodecTables& codecs = CodecTables()) {
    MemoryByteSource source(bytes);
    MediaValues values;
    RecordingHost host;
    const bool stop = false;
    MediaReadContext ctx{source, values, host, codecs, stop};
    ReadAvi(ctx);
    return values;
}

} // namespace

class AviReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Expected values from ffprobe on the same files (see scripts/media-fixtures/avi.sh):
    //   avi_xvid_mp3.avi   mpeg4 XVID 64x48 25/1, mp3 44100 Hz 2 ch 128000 b/s, duration 2.04 s (50 frames)
    //   avi_dx50_ac3.avi   mpeg4 DX50 80x64 24000/1001, ac3 48000 Hz 2 ch 96000 b/s, duration 2.002 s
    //   avi_div3_pcm.avi   msmpeg4v3 DIV3 64x48 15/1, pcm_s16le (tag 1) 8000 Hz 1 ch 128000 b/s, 1.0 s;
    //                      the main header's 66666 µs per frame would make 15 frames last 0.99999 s
    //                      (00:00:00); the stream's rate 15/1 makes them last 1 s
    //   avi_ntsc_2997.avi  mpeg4 XVID 48x32 30000/1001 (33366 µs per frame in the main header), pcm_u8
    //                      8000 Hz 1 ch 64000 b/s, 60 frames, 2.002 s
    //   avi_ntsc_5994.avi  the same at 60000/1001 (16683 µs), 120 frames
    void realFilesAgreeWithFfprobe_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected"); // Fps, Duration, FileSize, VideoCodec, Resolution,
                                                   // Channels, AudioCodec, SampleRate, AudioBitrate
        QTest::newRow("XVID with MP3") << "avi_xvid_mp3.avi"
                                       << QStringList{"25.000",
                                                      "00:00:02",
                                                      "0.05 MB",
                                                      "XVID - XVID MPEG 4",
                                                      "64 x 48",
                                                      "2 kanały (Stereo)",
                                                      "MPEG Layer-3 CBR or VBR",
                                                      "44100 Hz",
                                                      "128 Kbit/s"};
        QTest::newRow("DX50 with AC-3")
            << "avi_dx50_ac3.avi"
            << QStringList{"23.976",   "00:00:02",          "0.04 MB",     "DX50 - DivX MPEG 4 v5",
                           "80 x 64",  "2 kanały (Stereo)", "AC3 Digital", "48000 Hz",
                           "96 Kbit/s"};
        QTest::newRow("DIV3 with PCM") << "avi_div3_pcm.avi"
                                       << QStringList{"15.000",
                                                      "00:00:01",
                                                      "0.03 MB",
                                                      "DIV3 - DivX MPEG 4 Low Motion",
                                                      "64 x 48",
                                                      "1 kanał (Mono)",
                                                      "Microsoft PCM Format",
                                                      "8000 Hz",
                                                      "128 Kbit/s"};
        QTest::newRow("NTSC 29.97") << "avi_ntsc_2997.avi" << QStringList{"29.970",
                                                                          "00:00:02",
                                                                          "0.03 MB",
                                                                          "XVID - XVID MPEG 4",
                                                                          "48 x 32",
                                                                          "1 kanał (Mono)",
                                                                          "Microsoft PCM Format",
                                                                          "8000 Hz",
                                                                          "64 Kbit/s"};
        QTest::newRow("NTSC 59.94") << "avi_ntsc_5994.avi" << QStringList{"59.940",
                                                                          "00:00:02",
                                                                          "0.03 MB",
                                                                          "XVID - XVID MPEG 4",
                                                                          "48 x 32",
                                                                          "1 kanał (Mono)",
                                                                          "Microsoft PCM Format",
                                                                          "8000 Hz",
                                                                          "64 Kbit/s"};
    }
    // Kind 1 is what AnalyzeFile reports for these AVI files. The nine texts are compared as one
    // list, so a failure prints every field at once. The video bitrate is checked only for its
    // unit, because it comes from the file size over the duration less the audio byte rate, as
    // traced in timingAndBitrate.
    void realFilesAgreeWithFfprobe() {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(MediaFixture(file), host);
        QCOMPARE(int(info.Kind()), 1);
        const QStringList got{info.GetFps(),        info.GetDuration(),   info.GetFileSize(),
                              info.GetVideoCodec(), info.GetResolution(), info.GetChannels(),
                              info.GetAudioCodec(), info.GetSampleRate(), info.GetAudioBitrate()};
        QCOMPARE(got, expected);
        QVERIFY(info.GetVideoBitrate().endsWith(QLatin1String(" Kbit/s")));
    }

    void headerFields_data() {
        QTest::addColumn<QByteArray>("handler");
        QTest::addColumn<QByteArray>("compression");
        QTest::addColumn<int>("avgBytesPerSec");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QString>("audioBitrate");
        QTest::addColumn<QString>("channelsText");
        // The audio bitrate is avgBytesPerSec × 8 / 1000 in kbit. So 16000 gives 128, 9000 gives
        // 72, 24000 gives 192, and 48000 gives 384. The 192 row is spelled with a capital B, as
        // AudioBitrateText spells that step.
        QTest::newRow("lower-case handler")
            << QByteArray("xvid") << QByteArray("XVID") << 16000 << 2 << "XVID - XVID MPEG 4"
            << "128 Kbit/s"
            << "2 kanały (Stereo)";
        // An all-zero handler makes the reader fall back to the compression code, and a channel
        // count of 1 is shown as Mono.
        QTest::newRow("zero handler takes the compression code")
            << QByteArray("\0\0\0\0", 4) << QByteArray("DIVX") << 9000 << 1 << "DIVX - DivX MPEG 4 v1"
            << "72 Kbit/s"
            << "1 kanał (Mono)";
        // The handler is cut at its first zero byte, so "DIB" is looked up as the table's
        // three-letter entry. Eight channels have no name and print as the bare number.
        QTest::newRow("handler ends at a zero byte")
            << QByteArray("DIB\0", 4) << QByteArray("XVID") << 24000 << 8 << "DIB - Uncompressed RGB"
            << "192 KBit/s"
            << "8";
        QTest::newRow("three letters and a space")
            << QByteArray("DIB ") << QByteArray("XVID") << 48000 << 6 << "DIB - Uncompressed RGB"
            << "384 Kbit/s"
            << "6 kanałów (Surround 5.1)";
        // A non-zero but unknown handler gives UNKNOWN even though the compression code XVID is
        // known. A zero channel count shows "Unknown", and a zero byte rate shows "0 Kbit/s".
        QTest::newRow("unknown code") << QByteArray("QQQQ") << QByteArray("XVID") << 0 << 0 << "UNKNOWN"
                                      << "0 Kbit/s"
                                      << "Unknown";
    }
    // Only the four fields taken from the row differ from the AviFields defaults, so each row
    // isolates one handler or audio-format case.
    void headerFields() {
        QFETCH(QByteArray, handler);
        QFETCH(QByteArray, compression);
        QFETCH(int, avgBytesPerSec);
        QFETCH(int, channels);
        QFETCH(QString, videoCodec);
        QFETCH(QString, audioBitrate);
        QFETCH(QString, channelsText);
        AviFields f;
        f.handler = handler;
        f.compression = compression;
        f.avgBytesPerSec = uint32_t(avgBytesPerSec);
        f.channels = uint16_t(channels);
        const MediaValues v = readAvi(BuildAvi(f));
        QCOMPARE(v.VideoCodec, videoCodec);
        QCOMPARE(v.AudioBitrate, audioBitrate);
        QCOMPARE(v.Channels, channelsText);
    }

    void timingAndBitrate_data() {
        QTest::addColumn<uint>("riffSize");
        QTest::addColumn<uint>("microSecPerFrame");
        QTest::addColumn<uint>("length");
        QTest::addColumn<uint>("avgBytesPerSec");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("videoBitrate");
        // (1 000 000 / 10 − 16 000) / 1024 × 8 = 656.25
        QTest::newRow("ten seconds at 25 fps") << 1000000u << 40000u << 250u << 16000u << "25.000"
                                               << "00:00:10"
                                               << "656 Kbit/s";
        // 1 000 000 / 41708 gives 23.976 fps. 24000 frames × 41708 µs is 1000.992 s, shown as
        // 00:16:40. The video bitrate (1 000 000 / 1000.992 − 16 000) / 1024 × 8 works out to
        // about −117.2, and it is shown truncated with its sign.
        QTest::newRow("NTSC film rate") << 1000000u << 41708u << 24000u << 16000u << "23.976"
                                        << "00:16:40"
                                        << "-117 Kbit/s";
        // With no frames the duration is 0 and the video bitrate is shown as "< 1 Kbit/s" instead
        // of a number. The fps still comes from the microseconds per frame alone.
        QTest::newRow("length 0") << 1000000u << 40000u << 0u << 16000u << "25.000"
                                  << "00:00:00"
                                  << "< 1 Kbit/s";
        // 9 000 000 frames × 0.04 s is 360 000 s, or 100 hours, so the hours field grows to three
        // digits instead of wrapping. With a zero audio rate the video bitrate (1 000 000 / 360
        // 000) / 1024 × 8 is about 0.02, which truncates to 0.
        QTest::newRow("over 100 hours") << 1000000u << 40000u << 9000000u << 0u << "25.000"
                                        << "100:00:00"
                                        << "0 Kbit/s";
    }
    // Resolution and sample rate come from the unchanged defaults. They are checked to show that
    // changing the timing fields leaves the rest of the header reading as before.
    void timingAndBitrate() {
        QFETCH(uint, riffSize);
        QFETCH(uint, microSecPerFrame);
        QFETCH(uint, length);
        QFETCH(uint, avgBytesPerSec);
        QFETCH(QString, fps);
        QFETCH(QString, duration);
        QFETCH(QString, videoBitrate);
        AviFields f;
        f.riffSize = riffSize;
        f.microSecPerFrame = microSecPerFrame;
        f.length = length;
        f.avgBytesPerSec = avgBytesPerSec;
        const MediaValues v = readAvi(BuildAvi(f));
        QCOMPARE(v.Fps, fps);
        QCOMPARE(v.Duration, duration);
        QCOMPARE(v.VideoBitrate, videoBitrate);
        QCOMPARE(v.Resolution, QStringLiteral("640 x 480"));
        QCOMPARE(v.SampleRate, QStringLiteral("44100 Hz"));
    }

    // The video stream's rate / scale holds NTSC rates the main header's whole microseconds cannot.
    void streamRate_data() {
        QTest::addColumn<QByteArray>("streamType");
        QTest::addColumn<uint>("scale");
        QTest::addColumn<uint>("rate");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QString>("duration");
        // 215785 frames: 7200.02 s at 30000/1001, 7199.85 s at 1 000 000 / 33366.
        QTest::newRow("30000/1001") << QByteArray("vids") << 1001u << 30000u << "29.970"
                                    << "02:00:00";
        // With scale 0 the reader uses 1 000 000 / 33366 = 29.9706, shown as 29.971. 215785 ×
        // 33366 µs is just under 7200 s, so the duration truncates to 01:59:59.
        QTest::newRow("scale 0: the main header's rate") << QByteArray("vids") << 0u << 30000u << "29.971"
                                                         << "01:59:59";
        QTest::newRow("rate 0: the main header's rate") << QByteArray("vids") << 1001u << 0u << "29.971"
                                                        << "01:59:59";
        // The same rate and scale on an audio first stream are ignored, so the stream's rate /
        // scale is taken only when the first stream is video.
        QTest::newRow("first stream not video") << QByteArray("auds") << 1001u << 30000u << "29.971"
                                                << "01:59:59";
    }
    // Every row uses the same frame count and microseconds per frame, so the rows differ only in
    // whether the stream's rate / scale is used. QTEST fetches the expected column by its name.
    void streamRate() {
        QFETCH(QByteArray, streamType);
        QFETCH(uint, scale);
        QFETCH(uint, rate);
        AviFields f;
        f.microSecPerFrame = 33366;
        f.length = 215785;
        f.streamType = streamType;
        f.scale = scale;
        f.rate = rate;
        const MediaValues v = readAvi(BuildAvi(f));
        QTEST(v.Fps, "fps");
        QTEST(v.Duration, "duration");
    }

    // A RIFF size above 2 GiB is not negative, and a file that goes on past its first RIFF chunk
    // (OpenDML) is measured by its length.
    void sizesBeyondTwoGigabytes() {
        AviFields f;
        f.riffSize = 0xF0000000u;
        // 0xF0000000 is 4 026 531 840 bytes, and divided by 1 048 576 that is exactly 3840 MB.
        QCOMPARE(readAvi(BuildAvi(f)).FileSize, QStringLiteral("3840.00 MB"));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("big.avi")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The RIFF chunk claims 1 GiB, but the file on disk is resized to 3 GiB + 8 bytes. The
        // expected 3072.00 MB (3 GiB / 1 MiB, the 8 bytes lost in rounding) shows that the length
        // on disk is reported, not the RIFF size.
        f.riffSize = 1024u * 1024u * 1024u;
        QVERIFY(file.write(BuildAvi(f)) > 0);
        QVERIFY(file.resize(qint64(3) * 1024 * 1024 * 1024 + 8)); // sparse
        file.close();
        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(file.fileName(), host);
        QCOMPARE(info.GetFileSize(), QStringLiteral("3072.00 MB"));
    }

    // A cut header or a zero frame duration ends the reader before any value is set.
    void damagedHeaders_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero frame duration") << [] {
            AviFields f;
            // Every other field keeps its valid default, so the zero is the only thing that can
            // make this row fail.
            f.microSecPerFrame = 0;
            return BuildAvi(f);
        }();
        QTest::newRow("cut inside the audio format") << BuildAvi(AviFields()).left(300);
        QTest::newRow("cut inside the main header") << BuildAvi(AviFields()).left(60);
        QTest::newRow("stream list size far out") << [] {
            QByteArray b = BuildAvi(AviFields());
            // The little-endian word at byte 92 is read as the stream list's size, and 0xFFFFFFF0
            // points far past the end of the data.
            PutLE32(b, 92, 0xFFFFFFF0u);
            return b;
        }();
    }
    // Each row goes through a real file and AnalyzeFile with ShowInfo turned on. The values must
    // equal a default MediaValues, and the host must receive exactly one message, the fixed
    // analysis-error text.
    void damagedHeaders() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("bad.avi"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        TMediaInfo info;
        info.setShowInfo(true);
        RecordingHost host;
        info.AnalyzeFile(path, host);
        QCOMPARE(info.values(), MediaValues());
        QCOMPARE(host.infos, QStringList{QStringLiteral("Wystąpił błąd podczas analizy pliku")});
    }

    void truncatedRealFile() {
        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(MediaFixture(QStringLiteral("bad_avi_truncated.avi")), host);
        // The truncated file is still recognised as an AVI (Kind 1), yet every value stays empty.
        // Because setShowInfo is never called here, no message reaches the host.
        QCOMPARE(int(info.Kind()), 1);
        QCOMPARE(info.values(), MediaValues());
        QVERIFY(host.infos.isEmpty()); // ShowInfo is off
    }

    // Without a second stream list the video values still come from the header.
    void videoOnly() {
        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(MediaFixture(QStringLiteral("avi_xvid_video_only.avi")), host);
        // ffprobe: mpeg4 XVID 48x32 at 10/1, 2.0 s.
        QCOMPARE(info.GetFps(), QStringLiteral("10.000"));
        QCOMPARE(info.GetResolution(), QStringLiteral("48 x 32"));
        QCOMPARE(info.GetVideoCodec(), QStringLiteral("XVID - XVID MPEG 4"));
        QCOMPARE(info.GetDuration(), QStringLiteral("00:00:02"));
    }
};

// Registers AviReaderTest during static initialisation, so the shared main runs it together with
// the other media test classes.
VANTREL_MEDIA_TEST(AviReaderTest)
#include "test_avi_reader.moc"
