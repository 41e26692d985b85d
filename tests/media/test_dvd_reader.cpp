/*
 * Tests the DVD folder reader: the title time and frame rate taken from program chains, the video
 * attributes, the choice of title set, the total size of the title video files, and a bounded
 * search for the bit rate. Small synthetic information files come from BuildVtsIfo and are read
 * through MemoryByteSource, while whole folders are either the fixture made with dvdauthor or
 * temporary folders of sparse files. TMediaInfo::AnalyzeFile is the entry point for folders, and
 * RecordingHost records the picker, the messages and the yields for the checks.
 */
#include "core/media/byte_source.h"
#include "core/media/dvd_reader.h"
#include "core/media/media_info.h"
#include "media_test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The trailing slash lets a bare file name be appended to form a path inside the fixture folder.
const QString kTwoTitles = QStringLiteral("dvd_two_titles/VIDEO_TS/");

// A title video file that starts with a sequence header of 5000 kbit/s.
QByteArray vobStart() {
    // The bit rate field of an MPEG sequence header counts units of 400 bit/s, so 12500 gives 5
    // 000 000 bit/s, the 5000 Kbit/s that the folder tests expect.
    return PackHeader(0x44) + SequenceHeader(720, 576, 3, 12500);
}

// Returns the values even when the reader rejects the table, so a caller can see which fields were
// set on a rejected read; accepted may be null when only the values matter.
MediaValues readTitleTimeOf(const std::vector<ProgramChainFields>& chains, bool* accepted = nullptr) {
    MemoryByteSource ifo(BuildVtsIfo(chains));
    MediaValues v;
    const bool ok = ReadTitleTime(ifo, v);
    if (accepted)
        *accepted = ok;
    return v;
}

} // namespace

class DvdReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The top two bits of the frames byte select the rate: 0x4A has 01 and gives 25.000, 0xC5 has
    // 11 and gives 30.000, and 00 or 10 give ILLEGAL. The time bytes read as hours, minutes and
    // seconds in BCD, so 0x01 0x58 0x31 gives 01:58:31.
    void titleTime_data() {
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("PAL, frames 0x4A") << 0x4A << true << "25.000"
                                          << "01:58:31" << true;
        QTest::newRow("NTSC, high bits 11") << 0xC5 << true << "30.000"
                                            << "01:58:31" << true;
        QTest::newRow("high bits 00") << 0x05 << true << "ILLEGAL"
                                      << "01:58:31" << true;
        QTest::newRow("high bits 10") << 0x85 << true << "ILLEGAL"
                                      << "01:58:31" << true;
        // Without an audio stream the time and rate are still filled in, but the read reports
        // failure; the folder fallback in folderProblems depends on this.
        QTest::newRow("no audio stream") << 0x4A << false << "25.000"
                                         << "01:58:31" << false;
        // A zero frames byte leaves both fields empty and rejects the chain.
        QTest::newRow("frames byte 0 sets nothing") << 0x00 << true << ""
                                                    << "" << false;
    }
    void titleTime() {
        QFETCH(int, frames);
        QFETCH(bool, audio);
        QFETCH(QString, fps);
        QFETCH(QString, duration);
        QFETCH(bool, accepted);
        bool ok = false;
        // A single program chain is built from the row; the time bytes stay fixed and only the
        // frames byte and the audio flag vary.
        const MediaValues v = readTitleTimeOf({{0x01, 0x58, 0x31, uint8_t(frames), audio}}, &ok);
        QCOMPARE(v.Fps, fps);
        QCOMPARE(v.Duration, duration);
        QCOMPARE(ok, accepted);
    }

    // Of several program chains the longest with a frame rate is the film, wherever it stands.
    void longestProgramChain() {
        bool ok = false;
        // The second chain, 01:32:07 with frames byte 0xC1 (top bits 11, so 30.000), is the
        // longest. It stands neither first nor last. The first chain has no audio, and the
        // 00:10:00 chain has a zero frames byte.
        const MediaValues v = readTitleTimeOf({{0x00, 0x00, 0x45, 0x40, false},
                                               {0x01, 0x32, 0x07, 0xC1, true},
                                               {0x00, 0x10, 0x00, 0x00, true},
                                               {0x00, 0x02, 0x00, 0x41, true}},
                                              &ok);
        QCOMPARE(v.Duration, QStringLiteral("01:32:07"));
        QCOMPARE(v.Fps, QStringLiteral("30.000"));
        QVERIFY(ok);
    }

    // The table is read where its sector number says, not at a fixed place.
    void programChainTableElsewhere() {
        // The trailing arguments move the program chain table away from the builder's default
        // position, so the read only passes if the reader follows the stored sector number.
        MemoryByteSource ifo(BuildVtsIfo({{0x00, 0x42, 0x17, 0x40, true}}, 0x53, 0, 5));
        MediaValues v;
        QVERIFY(ReadTitleTime(ifo, v));
        QCOMPARE(v.Duration, QStringLiteral("00:42:17"));
    }

    // In attr0 the top two bits give the codec (0x53 gives 01 and MPEG-2, 0x13 gives 00 and
    // MPEG-1) and bits 4–5 give the norm (01 PAL, 00 NTSC, 10 reserved). In attr1 bits 3–5 give
    // the size: 0 full, 1 704 wide, 2 352 at full height, 3 352 at half height, 4 reserved. Bit 2
    // (0x04) has no effect on the size.
    void videoAttributes_data() {
        QTest::addColumn<int>("attr0");
        QTest::addColumn<int>("attr1");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("resolution");
        QTest::newRow("PAL MPEG-2 full size") << 0x53 << 0x00 << "MPEG2 - Microsoft Video MPEG 2"
                                              << "720 x 576";
        QTest::newRow("NTSC MPEG-2 704") << 0x43 << 0x08 << "MPEG2 - Microsoft Video MPEG 2"
                                         << "704 x 480";
        QTest::newRow("NTSC 352x480") << 0x43 << 0x10 << "MPEG2 - Microsoft Video MPEG 2"
                                      << "352 x 480";
        QTest::newRow("PAL MPEG-1 352x288") << 0x13 << 0x18 << "MPEG1 - Microsoft Video MPEG 1"
                                            << "352 x 288";
        QTest::newRow("letterbox bit does not change the size")
            << 0x53 << 0x04 << "MPEG2 - Microsoft Video MPEG 2"
            << "720 x 576";
        // A reserved norm or size still yields the codec text but leaves the resolution empty.
        QTest::newRow("reserved norm") << 0x63 << 0x00 << "MPEG2 - Microsoft Video MPEG 2"
                                       << "";
        QTest::newRow("reserved size") << 0x53 << 0x20 << "MPEG2 - Microsoft Video MPEG 2"
                                       << "";
    }
    void videoAttributes() {
        QFETCH(int, attr0);
        QFETCH(int, attr1);
        QFETCH(QString, codec);
        QFETCH(QString, resolution);
        // The default program chain is enough here because only the attribute bytes are under
        // test.
        MemoryByteSource ifo(BuildVtsIfo({ProgramChainFields()}, uint8_t(attr0), uint8_t(attr1)));
        MediaValues v;
        ReadDvdVideoAttributes(ifo, v);
        QCOMPARE(v.VideoCodec, codec);
        QCOMPARE(v.Resolution, resolution);
    }

    // The dvdauthor folder: title set 1 PAL 720x576 MPEG-2, title set 2 NTSC 352x240 MPEG-2, one second each
    // (ffprobe on VTS_01_1.VOB: mpeg2video 720x576 25/1; on VTS_02_1.VOB: mpeg2video 352x240 30000/1001).
    void realFolder_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("showInfo");
        QTest::addColumn<int>("pick");
        QTest::addColumn<QStringList>("pickerItems");
        QTest::addColumn<QStringList>("expected"); // Fps Duration FileSize VideoCodec Resolution
        const QStringList first{"25.000", "00:00:01", "0.04 MB", "MPEG2 - Microsoft Video MPEG 2",
                                "720 x 576"};
        const QStringList second{"30.000", "00:00:01", "0.02 MB", "MPEG2 - Microsoft Video MPEG 2",
                                 "352 x 240"};
        // With ShowInfo on, the picker lists every title set by its information file and time, and
        // pick is the row index the host returns.
        const QStringList both{"VTS_01_0.IFO: Time: 00:00:01", "VTS_02_0.IFO: Time: 00:00:01"};
        // With ShowInfo off, title set 1 is analysed no matter which information file of the
        // folder was opened.
        QTest::newRow("ShowInfo off offers only title set 1")
            << "VTS_01_0.IFO" << false << 1 << QStringList() << first;
        QTest::newRow("any information file of the folder")
            << "VIDEO_TS.IFO" << false << 1 << QStringList() << first;
        QTest::newRow("second title set's file, ShowInfo off")
            << "VTS_02_0.IFO" << false << 1 << QStringList() << first;
        QTest::newRow("ShowInfo on, first picked") << "VTS_01_0.IFO" << true << 0 << both << first;
        QTest::newRow("ShowInfo on, second picked") << "VTS_01_0.IFO" << true << 1 << both << second;
        // A pick of -1 cancels the picker and leaves every value empty, including the bit rate
        // checked at the end.
        QTest::newRow("picker cancelled")
            << "VTS_01_0.IFO" << true << -1 << both << QStringList{"", "", "", "", ""};
    }
    void realFolder() {
        QFETCH(QString, file);
        QFETCH(bool, showInfo);
        QFETCH(int, pick);
        QFETCH(QStringList, pickerItems);
        QFETCH(QStringList, expected);
        TMediaInfo info;
        info.setShowInfo(showInfo);
        // The caption is passed through unchanged and checked only when the picker was shown.
        info.setTitleDVDStream(QStringLiteral("Tytuły"));
        RecordingHost host;
        host.pick = pick;
        info.AnalyzeFile(MediaFixture(kTwoTitles + file), host);
        // The kind number is compared as the plain integer the reader assigns to a DVD folder.
        QCOMPARE(int(info.Kind()), 29);
        QCOMPARE(host.pickerItems, pickerItems);
        if (!pickerItems.isEmpty())
            QCOMPARE(host.pickerCaption, QStringLiteral("Tytuły"));
        const QStringList got{info.GetFps(), info.GetDuration(), info.GetFileSize(), info.GetVideoCodec(),
                              info.GetResolution()};
        QCOMPARE(got, expected);
        QVERIFY(info.GetAudioCodec().isEmpty() && info.GetChannels().isEmpty() &&
                info.GetSampleRate().isEmpty() && info.GetAudioBitrate().isEmpty());
        // The bit rate comes from the first sequence header of the title video file.
        QCOMPARE(info.GetVideoBitrate().isEmpty(), pick < 0);
    }

    // Seven full title video files and a menu file: 7.00 GB, the menu file not counted. Files are sparse.
    void largeTitleSet() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Seven title video files of 1 GiB each give 7 × 2^30 bytes, which prints as 7.00 GB. The
        // 300 MiB VTS_01_0.VOB is excluded from the sum.
        const qint64 gib = qint64(1) << 30;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("VIDEO_TS.IFO")),
                         QByteArray("DVDVIDEO-VMG").leftJustified(2048, '\0')));
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("VTS_01_0.IFO")), BuildVtsIfo({ProgramChainFields()})));
        QVERIFY(WriteSparseFile(dir.filePath(QStringLiteral("VTS_01_0.VOB")), 300 * 1024 * 1024, {}));
        // Only VTS_01_1.VOB gets a sequence header, since the bit rate is taken from the first
        // title video file.
        for (int i = 1; i <= 7; ++i)
            QVERIFY(WriteSparseFile(dir.filePath(QStringLiteral("VTS_01_%1.VOB").arg(i)), gib,
                                    {{0, i == 1 ? vobStart() : QByteArray()}}));
        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(dir.filePath(QStringLiteral("VTS_01_0.IFO")), host);
        QCOMPARE(info.GetFileSize(), QStringLiteral("7.00 GB"));
        QCOMPARE(info.GetDuration(), QStringLiteral("01:58:31"));
        QCOMPARE(info.GetFps(), QStringLiteral("25.000"));
        QCOMPARE(info.GetVideoBitrate(), QStringLiteral("5000 Kbit/s"));
        QCOMPARE(info.GetResolution(), QStringLiteral("720 x 576"));
    }

    // An encoder given no maximum rate writes the variable-rate marker in place of the bit rate: no rate is
    // known (ffprobe on VTS_01_1.VOB: mpeg2video 352x288 25/1, bit rate field 104857200).
    void variableRateTitle() {
        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(MediaFixture(QStringLiteral("dvd_vbr_title/VIDEO_TS/VTS_01_0.IFO")), host);
        const QStringList got{info.GetFps(), info.GetDuration(), info.GetVideoCodec(), info.GetResolution(),
                              info.GetVideoBitrate()};
        QCOMPARE(got, (QStringList{"25.000", "00:00:01", "MPEG2 - Microsoft Video MPEG 2", "352 x 288", ""}));
    }

    // A 1 GiB title video file cut from the real one: its navigation pack, then the pack that holds the
    // sequence header moved to the given offset, zero bytes around them. The search gives up after 4 MiB
    // rather than reading the whole file.
    void sequenceHeaderSearchIsBounded_data() {
        // The header pack is 2048 bytes, so at 4 MiB − 2048 it ends exactly at the 4 MiB limit and
        // is found. At 4 MiB it starts past the limit and the bit rate stays empty; -1 writes no
        // header pack at all.
        QTest::addColumn<qint64>("headerPackAt");
        QTest::addColumn<QString>("videoBitrate");
        QTest::newRow("at 1 MiB") << qint64(1) * 1024 * 1024 << "300 Kbit/s";
        QTest::newRow("just inside 4 MiB") << qint64(4) * 1024 * 1024 - 2048 << "300 Kbit/s";
        QTest::newRow("at 4 MiB") << qint64(4) * 1024 * 1024 << "";
        QTest::newRow("none at all") << qint64(-1) << "";
    }
    void sequenceHeaderSearchIsBounded() {
        QFETCH(qint64, headerPackAt);
        QFETCH(QString, videoBitrate);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir source(MediaFixture(kTwoTitles));
        for (const char* name : {"VIDEO_TS.IFO", "VTS_01_0.IFO"})
            QVERIFY(QFile::copy(source.filePath(name), dir.filePath(name)));
        QFile real(source.filePath(QStringLiteral("VTS_01_1.VOB")));
        QVERIFY(real.open(QIODevice::ReadOnly));
        // The first two 2048-byte packs of the real file are the navigation pack and the pack
        // holding the sequence header start code 00 00 01 B3, as the two checks below confirm.
        const QByteArray navigation = real.read(2048);
        const QByteArray headerPack = real.read(2048);
        QVERIFY(!navigation.contains(QByteArray("\x00\x00\x01\xB3", 4)));
        QVERIFY(headerPack.contains(QByteArray("\x00\x00\x01\xB3", 4)));
        QList<FilePiece> pieces{{0, navigation}};
        if (headerPackAt >= 0)
            pieces.append({headerPackAt, headerPack});
        // The file is sparse and 1 GiB long, so reading it to the end would cost about 262 000
        // yields, which the yield bound at the end would catch.
        QVERIFY(WriteSparseFile(dir.filePath(QStringLiteral("VTS_01_1.VOB")), qint64(1) << 30, pieces));

        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(dir.filePath(QStringLiteral("VTS_01_0.IFO")), host);
        QCOMPARE(info.GetVideoBitrate(), videoBitrate);
        // Resolution and size come from the information file and the file lengths, so they are
        // expected whatever happens to the bit rate search.
        QCOMPARE(info.GetResolution(), QStringLiteral("720 x 576"));
        QCOMPARE(info.GetFileSize(), QStringLiteral("1.00 GB"));
        // One yield per 4096 positions: about 1024 for 4 MiB, some 262 000 for the whole file.
        QVERIFY2(host.yields < 2000, qPrintable(QString::number(host.yields)));
    }

    // Names copied from a disc in lower case are found all the same.
    void lowerCaseNames() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // All names are lower case, including the file handed to AnalyzeFile, so the lookups of
        // VTS_01_0.IFO and the title video files must ignore case.
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("video_ts.ifo")),
                         QByteArray("DVDVIDEO-VMG").leftJustified(2048, '\0')));
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("vts_01_0.ifo")), BuildVtsIfo({ProgramChainFields()})));
        QVERIFY(WriteSparseFile(dir.filePath(QStringLiteral("vts_01_1.vob")), 3 * 1024 * 1024,
                                {{0, vobStart()}}));
        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(dir.filePath(QStringLiteral("video_ts.ifo")), host);
        QCOMPARE(info.GetDuration(), QStringLiteral("01:58:31"));
        // The single title video file of 3 × 2^20 bytes gives 3.00 MB; sizes below 1 GiB are shown
        // in MB.
        QCOMPARE(info.GetFileSize(), QStringLiteral("3.00 MB"));
        QCOMPARE(info.GetVideoBitrate(), QStringLiteral("5000 Kbit/s"));
    }

    void folderProblems_data() {
        // vmg writes a padded manager file; ifo writes a default title set; ifo-noaudio and
        // ifo-short write one chain, without audio or at 00:21:00; any other kind writes the start
        // of a title video file.
        QTest::addColumn<QStringList>("files"); // name=kind: ifo, ifo-noaudio, vob, vmg
        QTest::addColumn<bool>("showInfo");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("duration");
        // A missing title video file is reported only with ShowInfo on, and the duration stays
        // empty.
        QTest::newRow("no VOB file") << QStringList{"VIDEO_TS.IFO=vmg", "VTS_01_0.IFO=ifo"} << true
                                     << QStringList{"Brak plików VOB!"} << "";
        QTest::newRow("no VOB file, silent")
            << QStringList{"VIDEO_TS.IFO=vmg", "VTS_01_0.IFO=ifo"} << false << QStringList() << "";
        QTest::newRow("no title set where expected")
            << QStringList{"VIDEO_TS.IFO=vmg", "VTS_03_0.IFO=ifo", "VTS_03_1.VOB=vob"} << true
            << QStringList{"Brak właściwego pliku IFO!"} << "";
        // Title set 1 has no audio stream; the fallback looks for title set 2, which is missing: the message
        // comes whatever ShowInfo says, and the values of title set 1 stay.
        QTest::newRow("fallback to a missing title set")
            << QStringList{"VIDEO_TS.IFO=vmg", "VTS_01_0.IFO=ifo-noaudio", "VTS_01_1.VOB=vob"} << false
            << QStringList{"Brak pliku: %1/VTS_02_0.IFO"} << "01:58:31";
        // When title set 1 has no audio, title set 2 is read and its 00:21:00 replaces the earlier
        // time, with no message.
        QTest::newRow("fallback to title set 2")
            << QStringList{"VIDEO_TS.IFO=vmg", "VTS_01_0.IFO=ifo-noaudio", "VTS_01_1.VOB=vob",
                           "VTS_02_0.IFO=ifo-short", "VTS_02_1.VOB=vob"}
            << false << QStringList() << "00:21:00";
    }
    void folderProblems() {
        QFETCH(QStringList, files);
        QFETCH(bool, showInfo);
        QFETCH(QStringList, messages);
        QFETCH(QString, duration);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString& spec : files) {
            const QString name = spec.section(QLatin1Char('='), 0, 0);
            const QString kind = spec.section(QLatin1Char('='), 1);
            QByteArray bytes;
            if (kind == QLatin1String("vmg"))
                bytes = QByteArray("DVDVIDEO-VMG").leftJustified(2048, '\0');
            else if (kind == QLatin1String("ifo"))
                bytes = BuildVtsIfo({ProgramChainFields()});
            else if (kind == QLatin1String("ifo-noaudio"))
                bytes = BuildVtsIfo({{0x01, 0x58, 0x31, 0x4A, false}});
            else if (kind == QLatin1String("ifo-short"))
                bytes = BuildVtsIfo({{0x00, 0x21, 0x00, 0x4A, true}});
            else
                bytes = vobStart();
            // Each file is written in full (not sparse) and listed in spec order before the
            // analysis starts.
            QVERIFY(WriteAll(dir.filePath(name), bytes));
        }
        TMediaInfo info;
        info.setShowInfo(showInfo);
        RecordingHost host;
        info.AnalyzeFile(dir.filePath(QStringLiteral("VIDEO_TS.IFO")), host);
        QStringList expected;
        for (const QString& m : messages)
            expected.append(m.contains(QLatin1String("%1")) ? m.arg(QDir(dir.path()).absolutePath()) : m);
        QCOMPARE(host.infos, expected);
        QCOMPARE(info.GetDuration(), duration);
    }

    void sizeText_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0.00 MB";
        // 2^30 − 1 bytes is 1023.999… MiB, which rounds to 1024.00 MB. The switch to GB depends on
        // the byte count, not on the rounded text.
        QTest::newRow("just below 1 GiB") << (qint64(1) << 30) - 1 << "1024.00 MB";
        QTest::newRow("1 GiB") << (qint64(1) << 30) << "1.00 GB";
        // 8 500 000 000 / 2^30 = 7.916…, shown with two decimals as 7.92 GB.
        QTest::newRow("dual layer disc") << qint64(8500000000) << "7.92 GB";
    }
    void sizeText() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(DvdSizeText(bytes), text);
    }
};

VANTREL_MEDIA_TEST(DvdReaderTest)
#include "test_dvd_reader.moc"
