// The transport stream reader on real files cut short or with bytes changed, and on streams whose
// program tables are missing.

#include "container_test_support.h"

#include "core/media/mpeg_ts_reader.h"

#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

class MpegTsReaderTest : public QObject {
    Q_OBJECT

private slots:
    void truncatedRealFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("length");
        for (const char* name : {"ts_h264_aac.ts", "m2ts_h264_ac3_51_5994.m2ts", "ts_mpeg2_mp2_2997.ts"}) {
            const qsizetype size = ReadAll(fixture(QString::fromLatin1(name))).size();
            for (qsizetype length : {qsizetype(0), qsizetype(100), qsizetype(400), qsizetype(1000),
                                     qsizetype(5000), size / 2, size - 100})
                QTest::newRow(qPrintable(QStringLiteral("%1 cut to %2").arg(QLatin1String(name)).arg(length)))
                    << QString::fromLatin1(name) << int(length);
        }
    }
    // Cut anywhere: the values the remaining packets hold, or none with a reason; the codec names never
    // change with the length.
    void truncatedRealFiles() {
        QFETCH(QString, file);
        QFETCH(int, length);
        const QByteArray whole = ReadAll(fixture(file));
        const ReaderRun full = runReader(ReadMpegTs, whole);
        QVERIFY2(!full.threw, qPrintable(full.error));
        const ReaderRun run = runReader(ReadMpegTs, whole.left(length));
        if (run.threw) {
            QVERIFY(!run.error.isEmpty());
            QCOMPARE(run.values, MediaValues{});
        } else {
            QVERIFY(run.values.VideoCodec.isEmpty() || run.values.VideoCodec == full.values.VideoCodec);
            QVERIFY(run.values.AudioCodec.isEmpty() || run.values.AudioCodec == full.values.AudioCodec);
        }
    }

    // Packets without program tables: nothing names the streams.
    void noProgramTables() {
        QByteArray bytes;
        for (int i = 0; i < 50; ++i) {
            QByteArray packet(188, '\xFF');
            packet[0] = 0x47;
            packet[1] = 0x01; // pid 0x100
            packet[2] = 0x00;
            packet[3] = 0x10;
            bytes += packet;
        }
        const ReaderRun run = runReader(ReadMpegTs, bytes);
        QVERIFY(run.threw);
        QVERIFY2(run.error.contains(QLatin1String("program map table")), qPrintable(run.error));
        QCOMPARE(run.values, MediaValues{});
    }

    void mutatedHeadNeverCrashes() {
        const QByteArray whole = ReadAll(fixture(QStringLiteral("ts_hevc_eac3.ts")));
        QVERIFY(whole.size() > 2000);
        for (int i = 0; i < 1200; ++i) {
            for (char value : {char(0x00), char(0xFF), char(0x47)}) {
                QByteArray bytes = whole;
                bytes[i] = value;
                const ReaderRun run = runReader(ReadMpegTs, bytes);
                if (run.threw)
                    QVERIFY(!run.error.isEmpty());
            }
        }
    }
};

int runMpegTsReaderTest(int argc, char** argv) {
    MpegTsReaderTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_mpeg_ts_reader.moc"
