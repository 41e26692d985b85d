// The readers over files written by real tools (scripts/media-fixtures/*.sh). Values the headers carry
// directly are compared with what ffprobe reports for the same files (noted per row); durations are
// whole seconds, cut down.

#include "container_test_support.h"

#include "core/media/asf_reader.h"
#include "core/media/ogm_reader.h"
#include "core/media/realmedia_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace {
Reader readerNamed(const QString& name) {
    if (name == QLatin1String("ogm"))
        return ReadOgm;
    if (name == QLatin1String("asf"))
        return ReadAsf;
    return ReadRealMedia;
}
} // namespace

class RealFixturesTest : public QObject {
    Q_OBJECT

private slots:
    void headerValues_data();
    void headerValues();
    void derivedValues_data();
    void derivedValues();
    void theoraFirstIsNoOgmVideo();
    void ogmAudioOtherThanMpeg();
    void stopAtFirstStepLeavesNothing_data();
    void stopAtFirstStepLeavesNothing();
};

void RealFixturesTest::headerValues_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("fps");
    QTest::addColumn<QString>("videoCodec");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("sampleRate");
    QTest::addColumn<QString>("audioCodec");
    QTest::addColumn<QString>("audioBitrate");
    QTest::addColumn<QString>("duration");

    // ffprobe: mpeg4 XVID 64x48 25/1; vorbis 2 ch 44100 Hz 64000 bit/s; 2.200 s.
    // The Vorbis "format tag" is the "Og" of the page after the identification header.
    QTest::newRow("ogm xvid with vorbis") << "ogm_xvid_vorbis.ogm"
                                          << "ogm"
                                          << "64 x 48"
                                          << "25.000"
                                          << "XVID - XVID MPEG 4 - OggS File"
                                          << "2 kanały (Stereo)"
                                          << "44100 Hz"
                                          << "OGG Vorbis Audio Codec mode 1"
                                          << "64 Kbit/s"
                                          << "00:00:02";
    // The same streams with the Vorbis stream first.
    QTest::newRow("ogm vorbis first, then xvid") << "ogm_vorbis_first_xvid.ogm"
                                                 << "ogm"
                                                 << "64 x 48"
                                                 << "25.000"
                                                 << "XVID - XVID MPEG 4 - OggS File"
                                                 << "2 kanały (Stereo)"
                                                 << "44100 Hz"
                                                 << "OGG Vorbis Audio Codec mode 1"
                                                 << "64 Kbit/s"
                                                 << "00:00:02";
    // ffprobe: mpeg4 XVID 64x48 25/1; mp3 2 ch 44100 Hz 64000 bit/s; 2.22 s. The stream header's format
    // tag is 0055 and its rate fields are not filled in: the values come from the first MP3 frame.
    QTest::newRow("ogm xvid with mp3") << "ogm_xvid_mp3.ogm"
                                       << "ogm"
                                       << "64 x 48"
                                       << "25.000"
                                       << "XVID - XVID MPEG 4 - OggS File"
                                       << "Joint Stereo"
                                       << "44100 Hz"
                                       << "MPEG 1 - Layer III"
                                       << "64 Kbit/s"
                                       << "00:00:02";
    // ffprobe: mpeg4 DX50 64x48 25/1; no audio; 2.160 s.
    QTest::newRow("ogm dx50 video only") << "ogm_dx50_video_only.ogm"
                                         << "ogm"
                                         << "64 x 48"
                                         << "25.000"
                                         << "DX50 - DivX MPEG 4 v5 - OggS File"
                                         << "Unknown"
                                         << "0 Hz"
                                         << "Microsoft PCM Format"
                                         << "0 Kbit/s"
                                         << "00:00:02";
    // ffprobe: wmv2 WMV2 64x48; wmav2 (tag 0x0161) 2 ch 22050 Hz 32000 bit/s; 2.092 s.
    // WMV2 is not in the built-in video table. The frame rate is the packet rate (see derivedValues).
    QTest::newRow("wmv wmv2 with wmav2") << "wmv_wmv2_wmav2.wmv"
                                         << "asf"
                                         << "64 x 48" << QString() << "UNKNOWN - ASF File"
                                         << "2 kanały (Stereo)"
                                         << "22050 Hz"
                                         << "DivX Audio (Windows Media Audio V2)"
                                         << "32 Kbit/s"
                                         << "00:00:02";
    // ffprobe: msmpeg4v3 MP43 64x48; wmav2 1 ch 22050 Hz 24000 bit/s; 2.092 s.
    QTest::newRow("asf msmpeg4 with mono wmav2")
        << "asf_msmpeg4_wmav2.asf"
        << "asf"
        << "64 x 48" << QString() << "MP43 - Microsoft MPEG4 v3 - ASF File"
        << "1 kanał (Mono)"
        << "22050 Hz"
        << "DivX Audio (Windows Media Audio V2)"
        << "24 Kbit/s"
        << "00:00:02";
    // ffprobe: wmv2 64x48; ac3 6 ch 48000 Hz 192000 bit/s under the extensible tag 0xFFFE (AC-3 in its
    // sub-format); 1.21 s.
    QTest::newRow("asf 5.1 ac3, extensible tag") << "asf_wmv2_ac3_51.asf"
                                                 << "asf"
                                                 << "64 x 48" << QString() << "UNKNOWN - ASF File"
                                                 << "6 kanałów (Surround 5.1)"
                                                 << "48000 Hz"
                                                 << "AC3 Digital"
                                                 << "192 KBit/s"
                                                 << "00:00:01";
    // ffprobe: wmv2 64x48; no audio; 1.000 s.
    QTest::newRow("asf video only") << "asf_wmv2_video_only.asf"
                                    << "asf"
                                    << "64 x 48" << QString() << "UNKNOWN - ASF File"
                                    << "Unknown"
                                    << "0 Hz"
                                    << "Microsoft PCM Format"
                                    << "0 Kbit/s"
                                    << "00:00:01";
    // ffprobe: rv10 RV10 64x48 25/1; ac3 "dnet" 1 ch 32000 Hz 32000 bit/s; 2.016 s.
    QTest::newRow("rm rv10 with ac3") << "rm_rv10_ac3.rm"
                                      << "rm"
                                      << "64 x 48"
                                      << "25.000"
                                      << "RV10 - RealVideo 1.0 - RMVB File"
                                      << "1 kanał (Mono)"
                                      << "32000 Hz"
                                      << "RealAudio v3 (32kbps Music Mono)"
                                      << "32 Kbit/s"
                                      << "00:00:02";
    // ffprobe: rv20 RV20 64x48 25/1; ac3 "dnet" 2 ch 48000 Hz 96000 bit/s (no name for dnet at that rate);
    // 2.000 s.
    QTest::newRow("rm rv20 with ac3") << "rm_rv20_ac3.rm"
                                      << "rm"
                                      << "64 x 48"
                                      << "25.000"
                                      << "RV20 - RealVideo G2 - RMVB File"
                                      << "2 kanały (Stereo)"
                                      << "48000 Hz"
                                      << "UNKNOWN"
                                      << "96 Kbit/s"
                                      << "00:00:02";
}

void RealFixturesTest::headerValues() {
    QFETCH(QString, file);
    QFETCH(QString, reader);
    FileByteSource source(fixture(file));
    QVERIFY2(source.isOpen(), qPrintable(file));
    const ReaderRun run = runReader(readerNamed(reader), source);
    QVERIFY2(!run.threw, qPrintable(run.error));
    QVERIFY(run.messages.isEmpty());

    QTEST(run.values.Resolution, "resolution");
    QFETCH(QString, fps);
    if (!fps.isNull())
        QCOMPARE(run.values.Fps, fps);
    QTEST(run.values.VideoCodec, "videoCodec");
    QTEST(run.values.Channels, "channels");
    QTEST(run.values.SampleRate, "sampleRate");
    QTEST(run.values.AudioCodec, "audioCodec");
    QTEST(run.values.AudioBitrate, "audioBitrate");
    QTEST(run.values.Duration, "duration");
    QCOMPARE(run.values.FileSize, SizeText(QFileInfo(fixture(file)).size()));
}

// Values computed from the file size, the duration and header counts.
void RealFixturesTest::derivedValues_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("fps");
    QTest::addColumn<QString>("videoBitrate");

    // 15111 bytes over 2 s is 60 kbit/s, less than the 64 kbit/s of audio alone: no rate below zero.
    QTest::newRow("ogm tiny file, audio outweighs") << "ogm_xvid_vorbis.ogm"
                                                    << "ogm"
                                                    << "25.000"
                                                    << "0 Kbit/s";
    // Without audio the video rate is not worked out.
    QTest::newRow("ogm without audio") << "ogm_dx50_video_only.ogm"
                                       << "ogm"
                                       << "25.000"
                                       << "0 Kbit/s";
    // 5 data packets of 3200 bytes (16807 bytes less a 709-byte header and data object head) over
    // 2 s: the packet rate, not the 25 frames per second ffprobe reports. 16807 bytes over 2 s.
    QTest::newRow("wmv packet rate") << "wmv_wmv2_wmav2.wmv"
                                     << "asf"
                                     << "2.500"
                                     << "67 Kbit/s";
    // The stream's average bit rate from its header (ffprobe: 200000 bit/s).
    QTest::newRow("rm video stream rate") << "rm_rv10_ac3.rm"
                                          << "rm"
                                          << "25.000"
                                          << "200 Kbit/s";
}

void RealFixturesTest::derivedValues() {
    QFETCH(QString, file);
    QFETCH(QString, reader);
    FileByteSource source(fixture(file));
    QVERIFY(source.isOpen());
    const ReaderRun run = runReader(readerNamed(reader), source);
    QVERIFY2(!run.threw, qPrintable(run.error));
    QTEST(run.values.Fps, "fps");
    QTEST(run.values.VideoBitrate, "videoBitrate");
}

// Theora is not an OGM video stream: the reader says so whatever ShowInfo says, and sets nothing.
void RealFixturesTest::theoraFirstIsNoOgmVideo() {
    FileByteSource source(fixture(QStringLiteral("ogg_theora_vorbis.ogv")));
    QVERIFY(source.isOpen());
    const ReaderRun run = runReader(ReadOgm, source);
    QVERIFY(!run.threw);
    QCOMPARE(run.messages, QStringList{QStringLiteral("Brak strumienia Video")});
    QCOMPARE(run.values, MediaValues{});
}

// An OGM audio stream that is not MPEG audio (here the MP3 file's header relabelled as AC-3, 2000) has
// no frame headers to read: its values stay those of the empty wave format, as before.
void RealFixturesTest::ogmAudioOtherThanMpeg() {
    QByteArray bytes = ReadAll(fixture(QStringLiteral("ogm_xvid_mp3.ogm")));
    const qsizetype at = bytes.indexOf(QByteArray("audio\0\0\0"
                                                  "0055",
                                                  12));
    QVERIFY(at > 0);
    bytes.replace(at + 8, 4, "2000");
    const ReaderRun run = runReader(ReadOgm, bytes);
    QVERIFY2(!run.threw, qPrintable(run.error));
    QCOMPARE(run.values.AudioCodec, QStringLiteral("Microsoft PCM Format"));
    QCOMPARE(run.values.SampleRate, QStringLiteral("0 Hz"));
    QCOMPARE(run.values.Channels, QStringLiteral("Unknown"));
    QCOMPARE(run.values.Resolution, QStringLiteral("64 x 48"));
}

void RealFixturesTest::stopAtFirstStepLeavesNothing_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reader");
    QTest::newRow("ogm") << "ogm_xvid_vorbis.ogm"
                         << "ogm";
    QTest::newRow("asf") << "wmv_wmv2_wmav2.wmv"
                         << "asf";
    QTest::newRow("rm") << "rm_rv10_ac3.rm"
                        << "rm";
}

void RealFixturesTest::stopAtFirstStepLeavesNothing() {
    QFETCH(QString, file);
    QFETCH(QString, reader);
    FileByteSource source(fixture(file));
    const ReaderRun run = runReader(readerNamed(reader), source, 1);
    QVERIFY(!run.threw);
    QVERIFY(run.messages.isEmpty());
    QCOMPARE(run.values, MediaValues{});
}

int runRealFixturesTest(int argc, char** argv) {
    RealFixturesTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_real_fixtures.moc"
