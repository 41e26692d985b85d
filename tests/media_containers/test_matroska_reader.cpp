// The Matroska reader on byte-built files for what ffmpeg does not write (Info and Tracks behind the
// clusters, damaged sizes), and on real files cut short or with bytes changed.

#include "container_test_support.h"

#include "core/media/matroska_reader.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

using namespace vantrel;
using namespace vantrel::test;

namespace {

QByteArray idBytes(uint32_t id) {
    QByteArray b;
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((id >> shift) != 0 || !b.isEmpty())
            b.append(char((id >> shift) & 0xFF));
    return b;
}

// Sizes are written as eight-byte numbers, as some muxers do, so offsets are easy to work out.
QByteArray sizeBytes(uint64_t size) {
    QByteArray b(1, char(0x01));
    for (int shift = 48; shift >= 0; shift -= 8)
        b.append(char((size >> shift) & 0xFF));
    return b;
}

const QByteArray kUnknownSize = QByteArray::fromHex("01FFFFFFFFFFFFFF");

QByteArray el(uint32_t id, const QByteArray& body) {
    return idBytes(id) + sizeBytes(uint64_t(body.size())) + body;
}

QByteArray uintEl(uint32_t id, uint64_t v) {
    QByteArray b;
    for (int shift = 56; shift >= 0; shift -= 8)
        b.append(char((v >> shift) & 0xFF));
    return el(id, b);
}

QByteArray floatEl(uint32_t id, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return uintEl(id, bits);
}

QByteArray ebmlHeader(const QByteArray& docType = "matroska") {
    return el(0x1A45DFA3, uintEl(0x4286, 1) + el(0x4282, docType));
}

QByteArray info(double durationMs) {
    return el(0x1549A966, uintEl(0x2AD7B1, 1000000) + floatEl(0x4489, durationMs));
}

QByteArray tracks() {
    const QByteArray video =
        el(0xAE, uintEl(0xD7, 1) + uintEl(0x83, 1) + el(0x86, "V_MPEG4/ISO/AVC") +
                     uintEl(0x23E383, 40000000) + el(0xE0, uintEl(0xB0, 1920) + uintEl(0xBA, 1080)));
    const QByteArray audio = el(0xAE, uintEl(0xD7, 2) + uintEl(0x83, 2) + el(0x86, "A_OPUS") +
                                          el(0xE1, floatEl(0xB5, 48000) + uintEl(0x9F, 6)));
    return el(0x1654AE6B, video + audio);
}

QByteArray cluster(int bytes) {
    return el(0x1F43B675, uintEl(0xE7, 0) + el(0xEC, QByteArray(bytes, '\0')));
}

QByteArray seek(uint32_t id, uint64_t position) {
    return el(0x4DBB, el(0x53AB, idBytes(id)) + uintEl(0x53AC, position));
}

} // namespace

class MatroskaReaderTest : public QObject {
    Q_OBJECT

private slots:
    // Info and Tracks written after the clusters (as a muxer that finishes its headers last does): the
    // SeekHead at the start leads to them.
    void seekHeadReachesHeadersAfterClusters() {
        const QByteArray seekHeadSize = el(0x114D9B74, seek(0x1549A966, 0) + seek(0x1654AE6B, 0));
        const QByteArray firstCluster = cluster(5000);
        const uint64_t infoAt = uint64_t(seekHeadSize.size() + firstCluster.size());
        const QByteArray infoBytes = info(7'265'000); // 2 h 1 min 5 s
        const uint64_t tracksAt = infoAt + uint64_t(infoBytes.size());
        const QByteArray body = el(0x114D9B74, seek(0x1549A966, infoAt) + seek(0x1654AE6B, tracksAt)) +
                                firstCluster + infoBytes + tracks();
        const QByteArray file = ebmlHeader() + el(0x18538067, body);
        const ReaderRun run = runReader(ReadMatroska, file);
        QVERIFY2(!run.threw, qPrintable(run.error));
        QCOMPARE(run.values.Duration, QStringLiteral("02:01:05"));
        QCOMPARE(run.values.Resolution, QStringLiteral("1920 x 1080"));
        QCOMPARE(run.values.Fps, QStringLiteral("25.000"));
        QCOMPARE(run.values.VideoCodec, QStringLiteral("AVC - H.264/MPEG-4 AVC"));
        QCOMPARE(run.values.AudioCodec, QStringLiteral("Opus"));
        QCOMPARE(run.values.Channels, QStringLiteral("6 kanałów (Surround 5.1)"));
        QCOMPARE(run.values.SampleRate, QStringLiteral("48000 Hz"));
        // Opus states no rate: neither the audio rate nor the video's (overall less audio) is made up.
        QCOMPARE(run.values.AudioBitrate, QString());
        QCOMPARE(run.values.VideoBitrate, QString());
    }

    // Without a SeekHead, headers behind the first cluster are not looked for: the clusters are never
    // walked.
    void noSeekHeadStopsAtFirstCluster() {
        const QByteArray file = ebmlHeader() + el(0x18538067, cluster(100) + info(1000) + tracks());
        const ReaderRun run = runReader(ReadMatroska, file);
        QVERIFY(run.threw);
        QVERIFY2(run.error.contains(QLatin1String("track")), qPrintable(run.error));
        QCOMPARE(run.values, MediaValues{});
    }

    void damagedHeaders_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        // 4 GiB claimed by the track list of a file of a few kilobytes.
        QByteArray huge = ebmlHeader() + el(0x18538067, info(1000) + idBytes(0x1654AE6B) +
                                                            sizeBytes(1ull << 32) + QByteArray(3000, '\x42'));
        QTest::newRow("4 GiB track list in 3 KB") << huge << "Tracks claims 4294967296 bytes";
        QByteArray cut = ebmlHeader() + el(0x18538067, info(1000) + tracks());
        cut.chop(20);
        QTest::newRow("track list cut short") << cut << "Tracks is cut short";
        QTest::newRow("other EBML document")
            << QByteArray(ebmlHeader("webvtt-ish") + el(0x18538067, tracks())) << "document type";
        QTest::newRow("EBML header only") << ebmlHeader() << "before its segment";
        QTest::newRow("no EBML header") << QByteArray(64, '\0') << "no EBML header";
        // An unknown-size segment with nothing in it.
        QTest::newRow("empty live segment")
            << QByteArray(ebmlHeader() + idBytes(0x18538067) + kUnknownSize) << "no track list";
    }
    void damagedHeaders() {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        const ReaderRun run = runReader(ReadMatroska, file);
        QVERIFY(run.threw);
        QVERIFY2(run.error.contains(reason), qPrintable(run.error));
        QCOMPARE(run.values, MediaValues{});
    }

    // A damaged duration is no duration: no hours beyond any film, no rate worked out from it.
    void absurdDurationGivesNoValue_data() {
        QTest::addColumn<double>("durationMs");
        QTest::newRow("1e30 ms") << 1e30;
        QTest::newRow("not a number") << std::nan("");
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
        QTest::newRow("negative") << -5000.0;
    }
    void absurdDurationGivesNoValue() {
        QFETCH(double, durationMs);
        const QByteArray file = ebmlHeader() + el(0x18538067, info(durationMs) + tracks());
        const ReaderRun run = runReader(ReadMatroska, file);
        QVERIFY2(!run.threw, qPrintable(run.error));
        QCOMPARE(run.values.Duration, QString());
        QCOMPARE(run.values.VideoBitrate, QString());
        QCOMPARE(run.values.Resolution, QStringLiteral("1920 x 1080"));
    }

    // A real file cut anywhere gives either everything the header holds or, with a reason, nothing;
    // never a crash, never a read past the end.
    void truncatedRealFile_data() {
        QTest::addColumn<int>("length");
        const QByteArray whole = ReadAll(fixture(QStringLiteral("mkv_h264_aac.mkv")));
        for (int length : {0, 3, 4, 20, 40, 60, 100, 150, 200, 300, 500, 1000, 2000, int(whole.size() / 2)})
            QTest::newRow(qPrintable(QStringLiteral("%1 bytes").arg(length))) << length;
    }
    void truncatedRealFile() {
        QFETCH(int, length);
        const QByteArray whole = ReadAll(fixture(QStringLiteral("mkv_h264_aac.mkv")));
        QVERIFY(whole.size() > length);
        const ReaderRun full = runReader(ReadMatroska, whole);
        const ReaderRun run = runReader(ReadMatroska, whole.left(length));
        if (run.threw) {
            QVERIFY(!run.error.isEmpty());
            QCOMPARE(run.values, MediaValues{});
        } else {
            QCOMPARE(run.values.VideoCodec, full.values.VideoCodec);
            QCOMPARE(run.values.Resolution, full.values.Resolution);
            QCOMPARE(run.values.AudioCodec, full.values.AudioCodec);
        }
    }

    // Every byte of the headers changed in turn: whatever comes out, the reader ends with values or a
    // reason.
    void mutatedHeadersNeverCrash() {
        const QByteArray whole = ReadAll(fixture(QStringLiteral("mkv_two_audio_subtitle.mkv")));
        QVERIFY(whole.size() > 600);
        for (int i = 0; i < 600; ++i) {
            for (char value : {char(0x00), char(0xFF), char(0x01)}) {
                QByteArray bytes = whole;
                bytes[i] = value;
                const ReaderRun run = runReader(ReadMatroska, bytes);
                if (run.threw)
                    QVERIFY(!run.error.isEmpty());
            }
        }
    }

    // A live recording written to a pipe: the segment and clusters have no size and the Info no
    // duration; the last cluster's time gives it.
    void liveRecordingDurationFromLastCluster() {
        FileByteSource source(fixture(QStringLiteral("mkv_live_unknown_size.mkv")));
        const ReaderRun run = runReader(ReadMatroska, source);
        QVERIFY2(!run.threw, qPrintable(run.error));
        QCOMPARE(run.values.Duration, QStringLiteral("00:00:01"));
        QVERIFY(!run.values.VideoBitrate.isEmpty());
    }
};

int runMatroskaReaderTest(int argc, char** argv) {
    MatroskaReaderTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_matroska_reader.moc"
