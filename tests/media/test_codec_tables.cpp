/*
 * Tests CodecTables and the free text helpers. It covers lookups of video codes and audio tags in
 * the built-in tables, overriding those tables from a user INI file, and the texts shown for an
 * audio bitrate and a channel count. The INI cases write a MediaInfo.ini into a temporary folder
 * through writeIni and call LoadCodecTables before looking anything up. They do so because lookups
 * see whatever the most recent load left in the user tables.
 */
#include "core/media/codec_tables.h"
#include "media_test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;

namespace {

// Writes the text under a fixed file name in the given folder and returns its path. A failed write
// stops the whole test executable with qFatal instead of failing a single test.
QString writeIni(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("MediaInfo.ini"));
    if (!vantrel::test::WriteAll(path, text))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class CodecTablesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void videoCodecName_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // Lower-case input is upper-cased both for the lookup and in the name that is shown.
        QTest::newRow("upper-cased before lookup and shown so") << "xvid"
                                                                << "XVID - XVID MPEG 4";
        QTest::newRow("three letters and a space") << "DIB "
                                                   << "DIB - Uncompressed RGB";
        // Trailing padding of a short code is dropped from the shown name, so "Y8  " shows as "Y8
        // - …".
        QTest::newRow("two letters and two spaces") << "Y8  "
                                                    << "Y8 - Grayscale video";
        QTest::newRow("shared description") << "DX50"
                                            << "DivX MPEG 4 v5";
        // The description's trailing space is kept, so table texts are not trimmed on the right.
        QTest::newRow("description keeps its trailing space") << "DIVF"
                                                              << "DIVF - DivX 4.12 MPEG 4 ";
        QTest::newRow("last row") << "ZYGO"
                                  << "ZYGO - ZyGo Video";
        QTest::newRow("unknown code") << "ABCD"
                                      << "UNKNOWN";
        // A leading space is not removed, so " DIB" matches nothing, and an empty code falls
        // through to UNKNOWN in the same way.
        QTest::newRow("leading space is not trimmed") << " DIB"
                                                      << "UNKNOWN";
        QTest::newRow("empty") << ""
                               << "UNKNOWN";
    }
    void videoCodecName() {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        CodecTables tables;
        const QString name = tables.VideoCodecName(code);
        // An expected text holding " - ", or exactly UNKNOWN, is compared whole. Any other
        // expected text is a bare description, and the name must then be the input code, " - " and
        // that description. This only holds for inputs that are already upper-case and unpadded,
        // such as DX50 and DIVF.
        if (expected.contains(QLatin1String(" - ")) || expected == QLatin1String("UNKNOWN"))
            QCOMPARE(name, expected);
        else
            QCOMPARE(name, code + QStringLiteral(" - ") + expected);
    }

    // The code list users rely on: every one of them resolves, none twice under another spelling.
    void everyBuiltInCodeResolves() {
        const QStringList codes =
            QStringLiteral(
                "3IV1 3IV2 AASC ABYR ADV1 ADVJ AEMI AFLI AFLC AMPG ANIM AP41 ASV1 ASV2 ASVX AUR2 AURA AVRN "
                "BINK BT20 "
                "BTCV BW10 CC12 CDVC CFCC CGDI CHAM CMYK CJPG CPLA CRAM CVID CWLT CYUV CYUY D261 D263 DIB "
                "DIVX DIV2 "
                "DIV3 DIV4 DIV5 DX50 DIVF DMB1 DMB2 DVSD DVE2 DVX1 DVX2 DVX3 ESCP ETV1 ETV2 ETVC FLJP FRWA "
                "FRWD FVF1 "
                "H260 H269 HFYU HMCR HMRR I263 IAN IGOR IJPG ILVC ILVR IPDV IR21 IRAW IV30 IV32 IV39 IV40 "
                "IV49 IV50 "
                "JBYR JPEG JPGL KMVC L261 L263 LCMW LEAD LGRY LJPG M261 M263 M4S2 MC12 MCAM MJ2C MJPG MMES "
                "MP2A MP2T "
                "MP2V MP42 MP43 MP4A MP4S MP4T MP4V MPG4 MPGI MRCA MSVC MSZH MTX1 MTX9 NTN1 PDVC PGVV PHMO "
                "PIM1 PIM2 "
                "PIMJ PIXL PVEZ PVMM PVW2 QPEG RAW RGBT RLE MRLE RLE4 RLE8 RMP4 RT21 RV10 RV13 RV20 RV30 "
                "RV40 RVX "
                "S422 SAN3 SDCC SMSV SP54 SPIG SQZ2 SV10 SVQ1 TLMS TLST TM20 TM2X TMIC TMOT TR20 UCOD ULTI "
                "V261 V655 "
                "VCR1 VCR2 VCR3 VCR4 VCR5 VCR6 VCR7 VCR8 VCR9 VDCT VDOM VDOW VDTZ VGPX VIFP VIDS VIVO VIXL "
                "VLV1 VP30 "
                "VP31 VSSV VX1K VX2K VXSP VYU9 VYUY WBVC WHAM WINX WJPG WNV1 X263 FFDS XVID XLV0 XMPG XWV0 "
                "XWV1 XWV2 "
                "XWV3 XWV4 XWV5 XWV6 XWV7 XWV8 XWV9 XXAN Y411 Y41P Y8 YC12 YUV8 YUY2 YUYV ZPEG ZYGO")
                .split(QLatin1Char(' '));
        // The count guards the list itself: a lost space would merge two codes and a doubled space
        // would add an empty one, and either changes the 217.
        QCOMPARE(codes.size(), 217);
        CodecTables tables;
        for (const QString& code : codes) {
            // Codes shorter than four letters, such as DIB, RAW or Y8, are padded with spaces to
            // the four-character form a FourCC takes. The name must start with the code and " - "
            // and carry a description of at least two characters.
            const QString name = tables.VideoCodecName(code.leftJustified(4, QLatin1Char(' ')));
            QVERIFY2(name.startsWith(code + QStringLiteral(" - ")) && name.size() > code.size() + 4,
                     qPrintable(code + QStringLiteral(" → ") + name));
        }
    }

    void audioFormatName_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("expected");
        // Tag 0 maps to the same PCM name as tag 1. Unlisted tags, and 0xFFFF, give UNKNOWN.
        QTest::newRow("tag 0 is PCM too") << 0x0000 << "Microsoft PCM Format";
        QTest::newRow("PCM") << 0x0001 << "Microsoft PCM Format";
        QTest::newRow("MP3") << 0x0055 << "MPEG Layer-3 CBR or VBR";
        QTest::newRow("AC-3") << 0x2000 << "AC3 Digital";
        QTest::newRow("Vorbis 3+") << 0x6771 << "OGG Vorbis Audio Codec mode 3+";
        QTest::newRow("last row") << 0x7A22 << "GSM-AMR, Variable bitrate, including SID";
        QTest::newRow("unknown") << 0x1234 << "UNKNOWN";
        QTest::newRow("all ones") << 0xFFFF << "UNKNOWN";
    }
    void audioFormatName() {
        QFETCH(int, tag);
        QFETCH(QString, expected);
        QCOMPARE(CodecTables().AudioFormatName(uint16_t(tag)), expected);
    }

    void userCodecFile_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("videoCode");
        QTest::addColumn<QString>("videoName");
        QTest::addColumn<int>("audioTag");
        QTest::addColumn<QString>("audioName");
        QTest::newRow("user line ahead of the built-in text")
            << QByteArray("[Video]\r\ndivx=My DivX\r\n") << "DIVX"
            << "DIVX - My DivX" << 0x55 << "MPEG Layer-3 CBR or VBR";
        QTest::newRow("other codes still built in") << QByteArray("[Video]\r\ndivx=My DivX\r\n") << "XVID"
                                                    << "XVID - XVID MPEG 4" << 1 << "Microsoft PCM Format";
        // A user [Video] section only adds to the built-in codes: XVID still resolves, and a code
        // in neither list is UNKNOWN.
        QTest::newRow("unknown with a user section") << QByteArray("[Video]\r\nABCD=Mine\r\n") << "WXYZ"
                                                     << "UNKNOWN" << 1 << "Microsoft PCM Format";
        QTest::newRow("user audio list replaces the built-in one")
            << QByteArray("[Audio]\r\n0055=MP3\r\n") << "XVID"
            << "XVID - XVID MPEG 4" << 0x0001 << "UNKNOWN";
        QTest::newRow("user audio tag matched") << QByteArray("[Audio]\r\n0055=MP3\r\n") << "XVID"
                                                << "XVID - XVID MPEG 4" << 0x0055 << "MP3";
        // Section names and hexadecimal keys match in any case: "[audio]" with key "00ff" finds
        // tag 0x00FF.
        QTest::newRow("hex digits in any case") << QByteArray("[audio]\r\n00ff=Odd one\r\n") << "XVID"
                                                << "XVID - XVID MPEG 4" << 0x00FF << "Odd one";
        QTest::newRow("key without a value") << QByteArray("[Video]\r\nXVID=\r\n") << "xvid"
                                             << "XVID - " << 1 << "Microsoft PCM Format";
    }
    void userCodecFile() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, videoCode);
        QFETCH(QString, videoName);
        QFETCH(int, audioTag);
        QFETCH(QString, audioName);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CodecTables tables;
        tables.LoadCodecTables(writeIni(dir, ini));
        QCOMPARE(tables.VideoCodecName(videoCode), videoName);
        QCOMPARE(tables.AudioFormatName(uint16_t(audioTag)), audioName);
    }

    // Loading again starts from empty tables; an empty name or the film's own folder loads nothing.
    void reloadEmptiesUserTables() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ini = writeIni(dir, "[Video]\r\nXVID=Mine\r\n[Audio]\r\n0001=Raw\r\n");
        CodecTables tables;
        tables.LoadCodecTables(ini);
        QCOMPARE(tables.VideoCodecName(QStringLiteral("XVID")), QStringLiteral("XVID - Mine"));
        // Loading with an empty name clears the user entries, so the built-in XVID and PCM names
        // come back.
        tables.LoadCodecTables(QString());
        QCOMPARE(tables.VideoCodecName(QStringLiteral("XVID")), QStringLiteral("XVID - XVID MPEG 4"));
        QCOMPARE(tables.AudioFormatName(1), QStringLiteral("Microsoft PCM Format"));
        tables.LoadCodecTables(ini);
        // Passing the film's own folder as the table path loads nothing and also drops the entries
        // of the earlier load, which userVideoCodes shows.
        tables.LoadCodecTables(dir.path(), dir.filePath(QStringLiteral("film.avi")));
        QVERIFY(tables.userVideoCodes().isEmpty());
        // A missing file likewise leaves both user lists empty instead of keeping what the
        // previous load read.
        tables.LoadCodecTables(dir.filePath(QStringLiteral("missing.ini")));
        QVERIFY(tables.userVideoCodes().isEmpty());
        QVERIFY(tables.userAudioCodes().isEmpty());
    }

    void audioBitrateText_data() {
        QTest::addColumn<int>("kbits");
        QTest::addColumn<QString>("expected");
        // AudioBitrateText snaps a kbit value to a nearby standard step when it falls inside that
        // step's window and prints any other value unchanged. For example, 28 to 35 becomes 32, 68
        // still gives 64, 72 lies in no window, and 172 becomes 175. The 208 window reaches 215,
        // the 224 window starts at 216, and 354 is the highest value snapped, to 350.
        QTest::newRow("below the list") << 27 << "27 Kbit/s";
        QTest::newRow("first step, low end") << 28 << "32 Kbit/s";
        QTest::newRow("first step, high end") << 35 << "32 Kbit/s";
        QTest::newRow("64 step high end") << 68 << "64 Kbit/s";
        QTest::newRow("gap after 64") << 72 << "72 Kbit/s";
        QTest::newRow("128 exactly") << 128 << "128 Kbit/s";
        // The 192 and 208 steps are spelled "KBit/s" with a capital B; the other rows here use
        // "Kbit/s".
        QTest::newRow("192 with capital B") << 192 << "192 KBit/s";
        QTest::newRow("208 step reaches 215") << 215 << "208 KBit/s";
        QTest::newRow("224 step starts at 216") << 216 << "224 Kbit/s";
        QTest::newRow("175 step") << 172 << "175 Kbit/s";
        QTest::newRow("last step high end") << 354 << "350 Kbit/s";
        QTest::newRow("above the list") << 355 << "355 Kbit/s";
        // Zero and negative values pass through as plain numbers with the unit.
        QTest::newRow("zero") << 0 << "0 Kbit/s";
        QTest::newRow("negative") << -8 << "-8 Kbit/s";
    }
    void audioBitrateText() {
        QFETCH(int, kbits);
        QFETCH(QString, expected);
        QCOMPARE(AudioBitrateText(kbits), expected);
    }

    void channelsText_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // 0 channels give "Unknown", and 1 to 6 give a Polish count with a layout name. The 8 and
        // 65535 rows show just the number.
        QTest::newRow("0") << 0 << "Unknown";
        QTest::newRow("1") << 1 << "1 kanał (Mono)";
        QTest::newRow("2") << 2 << "2 kanały (Stereo)";
        QTest::newRow("3") << 3 << "3 kanały (Surround 1d)";
        QTest::newRow("4") << 4 << "4 kanały (Kwadro)";
        QTest::newRow("5") << 5 << "5 kanałów (Surround)";
        QTest::newRow("6") << 6 << "6 kanałów (Surround 5.1)";
        QTest::newRow("8") << 8 << "8";
        QTest::newRow("65535") << 65535 << "65535";
    }
    void channelsText() {
        QFETCH(int, count);
        QFETCH(QString, expected);
        // The count is cast to uint16_t, the width of the channel field in an audio format header.
        QCOMPARE(ChannelsText(uint16_t(count)), expected);
    }
};

// Registers CodecTablesTest during static initialisation, so the shared main runs it.
VANTREL_MEDIA_TEST(CodecTablesTest)
#include "test_codec_tables.moc"
