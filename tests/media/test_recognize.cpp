#include "core/media/byte_source.h"
#include "core/media/media_info.h"
#include "core/media/mpeg_audio_frame.h"
#include "core/media/recognize.h"
#include "media_test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Bytes of a literal, embedded zero bytes included.
template <size_t N> QByteArray raw(const char (&text)[N]) {
    return QByteArray(text, N - 1);
}

QByteArray padded(QByteArray head, int size = 64) {
    GrowTo(head, size);
    return head;
}

// A RealMedia header with media properties headers named as given, each 60 bytes apart.
QByteArray realMedia(const QList<QByteArray>& names, int firstAt = 50) {
    QByteArray b = padded(".RMF", firstAt);
    for (const QByteArray& name : names) {
        const int p = int(b.size());
        PutBytes(b, p, "MDPR");
        GrowTo(b, p + 40);
        b.append(char(name.size()));
        b.append(name);
        b.append(QByteArray(20, '\0'));
    }
    return padded(b, int(b.size()) + 100);
}

// Five packets: a sync byte every size bytes from offset on.
QByteArray transportPackets(int size, int offset) {
    QByteArray b(size * 5, '\0');
    for (int i = 0; i < 5; ++i)
        b[i * size + offset] = 0x47;
    return b;
}

const QByteArray kMpegAudioHeader("\xFF\xFD\xB4\x40", 4); // MPEG-1 Layer II, 224 kbit/s, 48 kHz, joint stereo

} // namespace

class RecognizeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindByContent_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("readFailed");
        QTest::newRow("Monkey's Audio") << padded("MAC ") << 34 << false;
        QTest::newRow("Musepack 7") << padded("MP+\x07") << 59 << false;
        QTest::newRow("Musepack 8 is not") << padded("MP+\x08") << 0 << false;
        QTest::newRow("RIFF AVI") << padded(raw("RIFF\0\0\0\0AVI ")) << 1 << false;
        QTest::newRow("riff in lower case") << padded(raw("riff\0\0\0\0AVI ")) << 1 << false;
        QTest::newRow("RIFF CDXA") << padded(raw("RIFF\0\0\0\0CDXA")) << 3 << false;
        QTest::newRow("RIFF WAVE") << padded(raw("RIFF\0\0\0\0WAVE")) << 30 << false;
        QTest::newRow("form type is case-sensitive") << padded(raw("RIFF\0\0\0\0avi ")) << 0 << false;
        QTest::newRow("other RIFF stops the tests")
            << padded(QByteArray("RIFF\0\0\0\0RMID", 12) + kMpegAudioHeader + QByteArray(700, '\0') +
                      kMpegAudioHeader)
            << 0 << false;
        QTest::newRow("RIFF cut before its form type") << QByteArray("RIFF\0\0\0\0AV", 10) << 0 << true;
        QTest::newRow("oggs in lower case is not Ogg") << padded("oggs") << 0 << false;
        QTest::newRow("ASF header object")
            << padded(QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6C")) << 2 << false;
        QTest::newRow("ASF identifier with one byte off")
            << padded(QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6D")) << 0 << false;
        QTest::newRow("DVD title set information") << padded("DVDVIDEO-VTS") << 29 << false;
        QTest::newRow("DVD manager information") << padded("DVDVIDEO-VMG") << 29 << false;
        QTest::newRow("MPEG pack start") << padded(QByteArray("\0\0\1\xBA", 4)) << 4 << false;
        QTest::newRow("MPEG sequence start") << padded(QByteArray("\0\0\1\xB3", 4)) << 4 << false;
        QTest::newRow("lowest accepted start code") << padded(QByteArray("\0\0\1\x10", 4)) << 4 << false;
        QTest::newRow("slice start code is not") << padded(QByteArray("\0\0\1\x05", 4)) << 0 << false;
        QTest::newRow("MPEG audio at the start") << padded(kMpegAudioHeader) << 31 << false;
        QTest::newRow("MPEG audio at the last position")
            << padded(QByteArray(1729, 'x') + kMpegAudioHeader, 4000) << 31 << false;
        QTest::newRow("MPEG audio one position too far")
            << padded(QByteArray(1730, 'x') + kMpegAudioHeader, 4000) << 0 << false;
        QTest::newRow("MPEG audio in a file shorter than the window")
            << (QByteArray(20, 'x') + kMpegAudioHeader) << 31 << false;
        QTest::newRow("free-format header is not audio")
            << padded(QByteArray("\xFF\xFD\x04\x40", 4)) << 0 << false;
        QTest::newRow("EBML header") << padded(QByteArray("\x1A\x45\xDF\xA3", 4)) << 60 << false;
        QTest::newRow("EBML header one byte off") << padded(QByteArray("\x1A\x45\xDF\xA2", 4)) << 0 << false;
        // A box of 256 to 511 bytes starts with 00 00 01: the box test comes before the start-code test.
        QTest::newRow("movie box of 416 bytes")
            << padded(QByteArray("\0\0\x01\xA0moov", 8), 416) << 61 << false;
        QTest::newRow("file type box") << padded(QByteArray("\0\0\0\x14"
                                                            "ftypisom",
                                                            12))
                                       << 61 << false;
        QTest::newRow("QuickTime wide box") << padded(QByteArray("\0\0\0\x08wide", 8)) << 61 << false;
        QTest::newRow("box larger than the file") << padded(QByteArray("\0\0\x10\0moov", 8)) << 0 << false;
        QTest::newRow("transport packets") << transportPackets(188, 0) << 62 << false;
        QTest::newRow("transport packets with time codes") << transportPackets(192, 4) << 62 << false;
        QTest::newRow("sync byte once only") << padded("G", 1000) << 0 << false;
        QTest::newRow("ten bytes") << QByteArray("0123456789") << 0 << true;
        QTest::newRow("three bytes") << QByteArray("MAC") << 0 << true;
        QTest::newRow("empty") << QByteArray() << 0 << true;
        QTest::newRow("RealMedia video stream") << realMedia({"Video Stream"}) << 9 << false;
        QTest::newRow("RealMedia audio then video")
            << realMedia({"Audio Stream", "Video Stream"}) << 9 << false;
        QTest::newRow("RealMedia name compared upper-cased") << realMedia({"my video"}) << 9 << false;
        QTest::newRow("RealMedia first other stream is not video")
            << realMedia({"Audio Stream", "logical-fileinfo", "Video Stream"}) << 36 << false;
        QTest::newRow("RealMedia audio only") << realMedia({"Audio Stream"}) << 0 << false;
        QTest::newRow("RealMedia header beyond the search")
            << realMedia({"Video Stream"}, 4997) << 0 << false;
        QTest::newRow("RealMedia header straight after the signature")
            << realMedia({"Video Stream"}, 4) << 9 << false;
    }
    void kindByContent() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(bool, readFailed);
        MemoryByteSource source(bytes);
        RecordingHost host;
        const bool stop = false;
        const RecognizeResult r = RecognizeKind(source, host, stop);
        QCOMPARE(int(r.kind), kind);
        QCOMPARE(r.readFailed, readFailed);
    }

    // The kinds of the committed fixtures, made by ffmpeg, dvdauthor and ogmtools.
    void kindOfRealFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::newRow("AVI") << "avi_xvid_mp3.avi" << 1;
        QTest::newRow("MPEG-1 system stream") << "mpeg_mpeg1_mp2.mpg" << 4;
        QTest::newRow("MPEG-2 program stream") << "mpeg_mpeg2_mp2.mpg" << 4;
        QTest::newRow("MPEG video elementary stream") << "mpeg_video_elementary.m1v" << 4;
        QTest::newRow("VCD track") << "vcd_track.dat" << 3;
        QTest::newRow("MP3") << "audio_sine.mp3" << 31;
        QTest::newRow("WAV") << "audio_sine.wav" << 30;
        QTest::newRow("Ogg Vorbis") << "ogg_vorbis_mono.ogg" << 32;
        QTest::newRow("OGM") << "ogm_xvid_vorbis.ogm" << 8;
        // Its audio stream first: the video stream header among the first pages makes it a film.
        QTest::newRow("OGM with the Vorbis stream first") << "ogm_vorbis_first_xvid.ogm" << 8;
        QTest::newRow("WMV") << "wmv_wmv2_wmav2.wmv" << 2;
        QTest::newRow("RealMedia") << "rm_rv10_ac3.rm" << 9;
        QTest::newRow("DVD title set") << "dvd_two_titles/VIDEO_TS/VTS_01_0.IFO" << 29;
        QTest::newRow("DVD manager") << "dvd_two_titles/VIDEO_TS/VIDEO_TS.IFO" << 29;
        QTest::newRow("DVD video object is MPEG") << "dvd_two_titles/VIDEO_TS/VTS_01_1.VOB" << 4;
        QTest::newRow("Matroska") << "mkv_h264_aac.mkv" << 60;
        QTest::newRow("WebM") << "webm_vp9_opus.webm" << 60;
        QTest::newRow("Matroska live recording") << "mkv_live_unknown_size.mkv" << 60;
        QTest::newRow("MP4, movie box at the end") << "mp4_h264_aac_moov_at_end.mp4" << 61;
        QTest::newRow("MP4, movie box first") << "mp4_h264_aac_faststart.mp4" << 61;
        QTest::newRow("MP4 fragmented") << "mp4_fragmented_h264_aac.mp4" << 61;
        QTest::newRow("QuickTime") << "mov_prores_pcm.mov" << 61;
        QTest::newRow("transport stream") << "ts_h264_aac.ts" << 62;
        QTest::newRow("transport stream with time codes") << "m2ts_h264_ac3_51_5994.m2ts" << 62;
    }
    void kindOfRealFiles() {
        QFETCH(QString, file);
        QFETCH(int, kind);
        FileByteSource source(MediaFixture(file));
        QVERIFY(source.isOpen());
        RecordingHost host;
        const bool stop = false;
        QCOMPARE(int(RecognizeKind(source, host, stop).kind), kind);
    }

    // The extension plays no part: MPEG bytes named .avi are read as MPEG.
    void extensionIsIgnored() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("film.avi"));
        QVERIFY(QFile::copy(MediaFixture(QStringLiteral("mpeg_mpeg1_mp2.mpg")), path));
        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(path, host);
        QCOMPARE(int(info.Kind()), 4);
        QCOMPARE(info.GetVideoCodec(), QStringLiteral("MPEG1 - Microsoft MPEG 1"));
    }

    void audioFrameHeader_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("valid");
        QTest::newRow("MPEG-1 Layer II") << QByteArray("\xFF\xFD\xB4\x40", 4) << true;
        QTest::newRow("MPEG-1 Layer III") << QByteArray("\xFF\xFB\x90\x64", 4) << true;
        QTest::newRow("MPEG 2.5 Layer III") << QByteArray("\xFF\xE3\x18\xC4", 4) << true;
        QTest::newRow("first byte not FF") << QByteArray("\xFE\xFD\xB4\x40", 4) << false;
        QTest::newRow("sync bits of byte 2 missing") << QByteArray("\xFF\x1D\xB4\x40", 4) << false;
        QTest::newRow("reserved version") << QByteArray("\xFF\xEB\x90\x64", 4) << false;
        QTest::newRow("reserved layer") << QByteArray("\xFF\xF9\x90\x64", 4) << false;
        QTest::newRow("bit-rate index 15") << QByteArray("\xFF\xFB\xF0\x64", 4) << false;
        QTest::newRow("free format") << QByteArray("\xFF\xFB\x00\x64", 4) << false;
        QTest::newRow("sample-rate index 3") << QByteArray("\xFF\xFB\x9C\x64", 4) << false;
        QTest::newRow("reserved emphasis") << QByteArray("\xFF\xFB\x90\x66", 4) << false;
        QTest::newRow("emphasis 50/15 is fine") << QByteArray("\xFF\xFB\x90\x65", 4) << true;
    }
    void audioFrameHeader() {
        QFETCH(QByteArray, header);
        QFETCH(bool, valid);
        QCOMPARE(IsAudioFrameHeader(reinterpret_cast<const uint8_t*>(header.constData())), valid);
    }

    void frameLength_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("length");
        QTest::newRow("MPEG-1 Layer III 128k 44.1 kHz") << QByteArray("\xFF\xFB\x90\x64", 4) << 417;
        QTest::newRow("same with padding") << QByteArray("\xFF\xFB\x92\x64", 4) << 418;
        QTest::newRow("MPEG-1 Layer II 224k 48 kHz") << QByteArray("\xFF\xFD\xB4\x40", 4) << 672;
        QTest::newRow("MPEG-1 Layer I 384k 48 kHz padded") << QByteArray("\xFF\xFF\xC6\x00", 4) << 388;
        QTest::newRow("MPEG-2 Layer III 64k 22.05 kHz") << QByteArray("\xFF\xF3\x80\x00", 4) << 208;
        QTest::newRow("MPEG 2.5 Layer III 8k 8 kHz") << QByteArray("\xFF\xE3\x18\xC4", 4) << 72;
    }
    void frameLength() {
        QFETCH(QByteArray, header);
        QFETCH(int, length);
        QCOMPARE(DecodeAudioFrameHeader(reinterpret_cast<const uint8_t*>(header.constData())).frameLength(),
                 length);
    }

    // A lone header that is not followed by another one frame later is passed over for a confirmed one.
    void findAudioFrameWantsConfirmation() {
        const QByteArray lone("\xFF\xFB\x90\x64", 4); // Layer III, not followed by a frame
        QByteArray window = QByteArray(10, 'x') + lone + QByteArray(100, 'x') +
                            AudioFrames(QByteArray("\xFF\xFD\xB4\x40", 4), 672, 2);
        GrowTo(window, kAudioFrameWindow);
        AudioFrameInfo f = FindAudioFrame(window);
        QVERIFY(f.found);
        QCOMPARE(f.position, 114);
        QCOMPARE(f.codecText(), QStringLiteral("MPEG 1 - Layer II"));

        QByteArray unconfirmed = QByteArray(10, 'x') + lone;
        GrowTo(unconfirmed, kAudioFrameWindow);
        f = FindAudioFrame(unconfirmed);
        QVERIFY(f.found);
        QCOMPARE(f.position, -1);
        QCOMPARE(f.codecText(), QStringLiteral("MPEG 1 - Layer III"));

        QVERIFY(!FindAudioFrame(QByteArray(kAudioFrameWindow, '\0')).found);
    }
};

VANTREL_MEDIA_TEST(RecognizeTest)
#include "test_recognize.moc"
