// The MP4/MOV reader on real files changed where ffmpeg would not write them so (64-bit box sizes, a
// fragment duration in the movie extends box, damaged sizes), and on real files cut short.

#include "container_test_support.h"

#include "core/media/iso_media_reader.h"

#include <QTest>
#include <QtEndian>

using namespace vantrel;
using namespace vantrel::test;

namespace {

QByteArray be32(uint32_t v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray be64(uint64_t v) {
    QByteArray b(8, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// Position of a top-level box of the given type, following the sizes from the start.
qsizetype topLevelBox(const QByteArray& file, const char* type) {
    qsizetype at = 0;
    while (at + 8 <= file.size()) {
        if (file.mid(at + 4, 4) == type)
            return at;
        const uint32_t size = qFromBigEndian<uint32_t>(file.constData() + at);
        if (size < 8)
            return -1;
        at += size;
    }
    return -1;
}

void addToSize(QByteArray& file, qsizetype boxAt, int delta) {
    const uint32_t size = qFromBigEndian<uint32_t>(file.constData() + boxAt);
    file.replace(boxAt, 4, be32(size + uint32_t(delta)));
}

} // namespace

class IsoMediaReaderTest : public QObject {
    Q_OBJECT

private slots:
    // A media data box with a 64-bit size (as every file over 4 GiB has) in front of the movie box.
    void largeSizeBeforeMovieBox() {
        const QByteArray plain = ReadAll(fixture(QStringLiteral("mp4_h264_aac_moov_at_end.mp4")));
        const qsizetype mdat = topLevelBox(plain, "mdat");
        QVERIFY(mdat > 0);
        const uint32_t size = qFromBigEndian<uint32_t>(plain.constData() + mdat);
        QByteArray wide =
            plain.left(mdat) + be32(1) + "mdat" + be64(uint64_t(size) + 8) + plain.mid(mdat + 8);
        const ReaderRun before = runReader(ReadIsoMedia, plain);
        const ReaderRun after = runReader(ReadIsoMedia, wide);
        QVERIFY2(!after.threw, qPrintable(after.error));
        QVERIFY(!before.values.VideoCodec.isEmpty());
        MediaValues expected = before.values;
        expected.FileSize = SizeText(wide.size());
        QCOMPARE(after.values.Duration, expected.Duration);
        QCOMPARE(after.values.VideoCodec, expected.VideoCodec);
        QCOMPARE(after.values.Resolution, expected.Resolution);
        QCOMPARE(after.values.AudioCodec, expected.AudioCodec);
        QCOMPARE(after.values.AudioBitrate, expected.AudioBitrate);
    }

    // A fragmented file that states its whole duration in the movie extends box: that counts, not the
    // fragments present (a recording still being written has fewer).
    void fragmentDurationFromMovieExtendsBox() {
        QByteArray file = ReadAll(fixture(QStringLiteral("mp4_fragmented_h264_aac.mp4")));
        const qsizetype moov = topLevelBox(file, "moov");
        QVERIFY(moov >= 0);
        const qsizetype mvex = file.indexOf("mvex", moov) - 4;
        QVERIFY(mvex > moov);
        const qsizetype mvhd = file.indexOf("mvhd", moov) - 4;
        const uint32_t timescale = qFromBigEndian<uint32_t>(file.constData() + mvhd + 8 + 12);
        QVERIFY(timescale > 0);
        const QByteArray mehd = be32(16) + "mehd" + be32(0) + be32(timescale * 3725); // 1 h 2 min 5 s
        file.insert(mvex + 8, mehd);
        addToSize(file, mvex, int(mehd.size()));
        addToSize(file, moov, int(mehd.size()));
        const ReaderRun run = runReader(ReadIsoMedia, file);
        QVERIFY2(!run.threw, qPrintable(run.error));
        QCOMPARE(run.values.Duration, QStringLiteral("01:02:05"));
        QCOMPARE(run.values.VideoCodec, QStringLiteral("AVC - H.264/MPEG-4 AVC"));
    }

    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        const QByteArray ftyp = be32(20) + "ftypisom" + be32(512) + "isom";
        // A movie box claiming 4 GiB (64-bit size) in a file of 3 KB.
        QTest::newRow("4 GiB movie box in 3 KB")
            << QByteArray(ftyp + be32(1) + "moov" + be64(1ull << 32) + QByteArray(3000, '\x11'))
            << "no movie box";
        QTest::newRow("media data only")
            << QByteArray(ftyp + be32(1000) + "mdat" + QByteArray(992, '\0')) << "no movie box";
        const QByteArray faststart = ReadAll(fixture(QStringLiteral("mp4_h264_aac_faststart.mp4")));
        const qsizetype moov = topLevelBox(faststart, "moov");
        QTest::newRow("movie box cut short") << faststart.left(moov + 100) << "no movie box";
    }
    void damagedFiles() {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        const ReaderRun run = runReader(ReadIsoMedia, file);
        QVERIFY(run.threw);
        QVERIFY2(run.error.contains(reason), qPrintable(run.error));
        QCOMPARE(run.values, MediaValues{});
    }

    // A sample size table claiming four thousand million entries: the box's own size bounds the read.
    void sampleCountBeyondItsBox() {
        QByteArray file = ReadAll(fixture(QStringLiteral("mp4_h264_aac_faststart.mp4")));
        const qsizetype stsz = file.indexOf("stsz");
        QVERIFY(stsz > 0);
        file.replace(stsz + 12, 4, be32(0xFFFFFFFF));
        const ReaderRun run = runReader(ReadIsoMedia, file);
        QVERIFY2(!run.threw, qPrintable(run.error));
        QCOMPARE(run.values.VideoCodec, QStringLiteral("AVC - H.264/MPEG-4 AVC"));
    }

    void truncatedRealFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("length");
        for (const char* name :
             {"mp4_h264_aac_faststart.mp4", "mp4_h264_aac_moov_at_end.mp4", "mp4_fragmented_h264_aac.mp4"}) {
            const qsizetype size = ReadAll(fixture(QString::fromLatin1(name))).size();
            for (qsizetype length : {qsizetype(0), qsizetype(7), qsizetype(30), qsizetype(200),
                                     qsizetype(1000), size / 2, size - 300, size - 1})
                QTest::newRow(qPrintable(QStringLiteral("%1 cut to %2").arg(QLatin1String(name)).arg(length)))
                    << QString::fromLatin1(name) << int(length);
        }
    }
    // Cut anywhere: either the header's values or, with a reason, none.
    void truncatedRealFiles() {
        QFETCH(QString, file);
        QFETCH(int, length);
        const QByteArray whole = ReadAll(fixture(file));
        const ReaderRun full = runReader(ReadIsoMedia, whole);
        const ReaderRun run = runReader(ReadIsoMedia, whole.left(length));
        if (run.threw) {
            QVERIFY(!run.error.isEmpty());
            QCOMPARE(run.values, MediaValues{});
        } else {
            QCOMPARE(run.values.VideoCodec, full.values.VideoCodec);
            QCOMPARE(run.values.AudioCodec, full.values.AudioCodec);
        }
    }

    void mutatedMovieBoxNeverCrashes() {
        const QByteArray whole = ReadAll(fixture(QStringLiteral("mp4_two_audio_subtitle.mp4")));
        const qsizetype moov = topLevelBox(whole, "moov");
        QVERIFY(moov >= 0);
        for (qsizetype i = moov; i < std::min(whole.size(), moov + 1500); ++i) {
            for (char value : {char(0x00), char(0xFF), char(0x01)}) {
                QByteArray bytes = whole;
                bytes[i] = value;
                const ReaderRun run = runReader(ReadIsoMedia, bytes);
                if (run.threw)
                    QVERIFY(!run.error.isEmpty());
            }
        }
    }
};

int runIsoMediaReaderTest(int argc, char** argv) {
    IsoMediaReaderTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_iso_media_reader.moc"
