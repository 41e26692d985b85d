#include "core/media/codec_tables.h"

#include "core/util/ini_file.h"

#include <QFileInfo>

#include <array>
#include <utility>

namespace vantrel {

namespace {

struct VideoRow {
    const char* code;
    const char* description;
};

// Listing order is kept as users know it from the codec list; codes are unique.
constexpr VideoRow kVideoCodecs[] = {
    {"3IV1", "MPEG4-based codec. To be used for 3ivx Delta 4.0"},
    {"3IV2", "MPEG4-based codec. To be used for 3ivx Delta 4.0"},
    {"AASC", "Autodesk Animator Codec"},
    {"ABYR", "Kensington ABYR Codec"},
    {"ADV1", "Loronix WaveCodec"},
    {"ADVJ", "Avid M-JPEG (Avid Technology)"},
    {"AEMI", "Array Microsystems VideoONE MPEG1-I Capture"},
    {"AFLI", "Autodesk Animator FLI"},
    {"AFLC", "Autodesk Animator FLC"},
    {"AMPG", "Array Microsystems VideoONE MPEG"},
    {"ANIM", "Intel RDX (ANIM)"},
    {"AP41", "AngelPotion Definitive (hacked Microsoft MPEG4 v3)"},
    {"ASV1", "Asus Video 1"},
    {"ASV2", "Asus Video 2"},
    {"ASVX", "Asus Video 2.0"},
    {"AUR2", "AuraVision Aura 2 Codec - YUV 4:2:2"},
    {"AURA", "AuraVision Aura 1 Codec - YUV 4:1:1"},
    {"AVRN", "Avid M-JPEG"},
    {"BINK", "RAD Game Tools Bink Video"},
    {"BT20", "Conexant Prosumer Video"},
    {"BTCV", "Conexant Composite Video Codec"},
    {"BW10", "Data Translation Broadway MPEG Capture"},
    {"CC12", "Intel YUV12 Codec"},
    {"CDVC", "Canopus DV Codec"},
    {"CFCC", "Digital Processing Systems DPS Perception"},
    {"CGDI", "Microsoft Office 97 Camcorder Video"},
    {"CHAM", "Winnov Caviara Champagne"},
    {"CMYK", "Colorgraph Uncompressed CMYK"},
    {"CJPG", "Creative Labs WebCam JPEG"},
    {"CPLA", "Weitek YUV 4:2:0 Planar"},
    {"CRAM", "Microsoft Video 1"},
    {"CVID", "CinePak Radius Codec"},
    {"CWLT", "Microsoft Color WLT DIB"},
    {"CYUV", "Creative Labs YUV"},
    {"CYUY", "ATI YUV"},
    {"D261", "DEC H.261"},
    {"D263", "DEC H.263"},
    {"DIB", "Uncompressed RGB"},
    {"DIVX", "DivX MPEG 4 v1"},
    {"DIV2", "DivX MPEG 4 v2"},
    {"DIV3", "DivX MPEG 4 Low Motion"},
    {"DIV4", "DivX MPEG 4 Fast Motion"},
    {"DIV5", "DivX MPEG 4 v5"},
    {"DX50", "DivX MPEG 4 v5"},
    {"DIVF", "DivX 4.12 MPEG 4 "},
    {"DMB1", "Matrox Rainbow Runner hardware MJPEG"},
    {"DMB2", "Paradigm MJPEG"},
    {"DVSD", "DVC / DV Video IEC 61834 and SMPTE 314M"},
    {"DVE2", "InSoft DVE-2 Videoconferencing Codec"},
    {"DVX1", "Lucent DVX1000SP Video Decoder"},
    {"DVX2", "Lucent DVX2000S Video Decoder"},
    {"DVX3", "Lucent DVX3000S Video Decoder"},
    {"ESCP", "Eidos Escape"},
    {"ETV1", "eTreppid Video Codec 1"},
    {"ETV2", "eTreppid Video Codec 2"},
    {"ETVC", "eTreppid Video Codec C"},
    {"FLJP", "D-Vision Field Encoded Motion JPEG"},
    {"FRWA", "SoftLab-NSK Forward Motion JPEG with alpha channel"},
    {"FRWD", "SoftLab-NSK Forward Motion JPEG"},
    {"FVF1", "Iterated Systems Fractal Video Frame"},
    {"H260", "Intel ITU H.260 Videoconferencing"},
    {"H269", "Intel ITU H.269 Videoconferencing"},
    {"HFYU", "Huffman Lossless Codec"},
    {"HMCR", "Rendition Motion Compensation Format (HMCR)"},
    {"HMRR", "Rendition Motion Compensation Format (HMRR)"},
    {"I263", "Intel ITU H.263 Videoconferencing"},
    {"IAN", "Intel Indeo 4 Codec"},
    {"IGOR", "Power DVD"},
    {"IJPG", "Intergraph JPEG"},
    {"ILVC", "Intel Layered Video"},
    {"ILVR", "ITU H.263+ Codec"},
    {"IPDV", "I-O Data Giga AVI DV Codec"},
    {"IR21", "Intel Indeo 2.1"},
    {"IRAW", "Intel YUV Uncompressed"},
    {"IV30", "Intel Indeo Video 3.0"},
    {"IV32", "Intel Indeo Video 3.2"},
    {"IV39", "Intel Indeo Video 3 (3.9)"},
    {"IV40", "Intel Indeo Video 4.0"},
    {"IV49", "Intel Indeo Video 4 (4.9)"},
    {"IV50", "Ligos Interactive Indeo 5.0"},
    {"JBYR", "Kensington JBYR Codec"},
    {"JPEG", "Still Image JPEG DIB"},
    {"JPGL", "Pegasus Lossless Motion JPEG"},
    {"KMVC", "Karl Morton's Video Codec"},
    {"L261", "Lead Technologies H.261"},
    {"L263", "Lead Technologies H.263"},
    {"LCMW", "Lead Technologies Motion CMW Codec"},
    {"LEAD", "LEAD Video Codec"},
    {"LGRY", "Lead Technologies Grayscale Image"},
    {"LJPG", "LEAD Motion JPEG"},
    {"M261", "Microsoft H.261"},
    {"M263", "Microsoft H.263"},
    {"M4S2", "Microsoft ISO MPEG4 v2 (M4S2)"},
    {"MC12", "ATI Motion Compensation Format (MC12)"},
    {"MCAM", "ATI Motion Compensation Format (MCAM)"},
    {"MJ2C", "Morgan Multimedia Motion JPEG2000"},
    {"MJPG", "IBM Motion JPEG including Huffman Tables"},
    {"MMES", "Matrox MPEG-2 I-frame"},
    {"MP2A", "Media Excel MPEG-2 Audio"},
    {"MP2T", "Media Excel MPEG-2 Transport Stream"},
    {"MP2V", "Media Excel MPEG-2 Video"},
    {"MP42", "Microsoft MPEG4 v2"},
    {"MP43", "Microsoft MPEG4 v3"},
    {"MP4A", "Media Excel MPEG-4 Audio"},
    {"MP4S", "Microsoft MPEG 4?"},
    {"MP4T", "Media Excel MPEG-4 Transport Stream"},
    {"MP4V", "Media Excel MPEG-4 Video"},
    {"MPG4", "Microsoft MPEG4 v1"},
    {"MPGI", "Sigma Designs MPEG-1 I-frame"},
    {"MRCA", "FAST Multimedia Mrcodec"},
    {"MSVC", "Microsoft Video 1"},
    {"MSZH", "Lossless Codec Library MSZH"},
    {"MTX1", "Matrox Motion JPEG (MTX1)"},
    {"MTX9", "Matrox Motion JPEG (MTX9)"},
    {"NTN1", "Nogatech Video Compression 1"},
    {"PDVC", "Panasonic DV Codec"},
    {"PGVV", "Radius Video Vision"},
    {"PHMO", "IBM Photomotion"},
    {"PIM1", "Pegasus Imaging MPEG-1"},
    {"PIM2", "Pegasus Imaging PIM2"},
    {"PIMJ", "Pegasus Imaging Lossless JPEG"},
    {"PIXL", "Pinnacle Video XL"},
    {"PVEZ", "Horizons Technology PowerEZ"},
    {"PVMM", "PacketVideo Corporation MPEG-4"},
    {"PVW2", "Pegasus Imaging Wavelet Compression"},
    {"QPEG", "Q-Team QPEG 1.1"},
    {"RAW", "Raw RGB"},
    {"RGBT", "Computer Concepts 32-bit RGB with transparency"},
    {"RLE", "Microsoft Run Length Encoder (RLE)"},
    {"MRLE", "Microsoft Run Length Encoder (RLE)"},
    {"RLE4", "Run Length Encoded 4bpp RGB"},
    {"RLE8", "Run Length Encoded 8bpp RGB"},
    {"RMP4", "Sigma Designs REALmagic MPEG-4"},
    {"RT21", "Intel Indeo 2.1 (RT21)"},
    {"RV10", "RealVideo 1.0"},
    {"RV13", "RealVideo 1.3"},
    {"RV20", "RealVideo G2"},
    {"RV30", "RealVideo 8"},
    {"RV40", "RealVideo 10"},
    {"RVX", "Intel RDX (RVX)"},
    {"S422", "Tekram VideoCap C210 YUV 4:2:2"},
    {"SAN3", "SAN3 (DivX 3 copy)"},
    {"SDCC", "Sun Digital Camera Codec"},
    {"SMSV", "WorldConnect Wavelet Video"},
    {"SP54", "SunPlus SP54 Codec"},
    {"SPIG", "Radius Spigot"},
    {"SQZ2", "Microsoft VXTreme Video Codec V2"},
    {"SV10", "Sorenson Video R1"},
    {"SVQ1", "Sorenson Video"},
    {"TLMS", "TeraLogic Motion Intraframe Codec (TLMS)"},
    {"TLST", "TeraLogic Motion Intraframe Codec (TLST)"},
    {"TM20", "Duck TrueMotion 2.0"},
    {"TM2X", "Duck TrueMotion 2X"},
    {"TMIC", "TeraLogic Motion Intraframe Codec (TMIC)"},
    {"TMOT", "Horizons Technology TrueMotion S"},
    {"TR20", "Duck TrueMotion RT 2.0"},
    {"UCOD", "eMajix.com ClearVideo"},
    {"ULTI", "IBM Ultimotion"},
    {"V261", "Lucent VX2000S H.261"},
    {"V655", "Vitec Multimedia YUV 4:2:2"},
    {"VCR1", "ATI Video Codec 1"},
    {"VCR2", "ATI Video Codec 2"},
    {"VCR3", "ATI VCR 3.0"},
    {"VCR4", "ATI VCR 4.0"},
    {"VCR5", "ATI VCR 5.0"},
    {"VCR6", "ATI VCR 6.0"},
    {"VCR7", "ATI VCR 7.0"},
    {"VCR8", "ATI VCR 8.0"},
    {"VCR9", "ATI VCR 9.0"},
    {"VDCT", "Vitec Multimedia Video Maker Pro DIB"},
    {"VDOM", "VDOnet VDOWave"},
    {"VDOW", "VDOnet VDOLive"},
    {"VDTZ", "Darim Vision VideoTizer YUV"},
    {"VGPX", "Alaris VideoGramPiX"},
    {"VIFP", "VFAPI Reader Codec"},
    {"VIDS", "Vitec Multimedia YUV 4:2:2 CCIR 601"},
    {"VIVO", "Vivo H.263 Video Codec"},
    {"VIXL", "Miro Video XL"},
    {"VLV1", "VideoLogic VLCAP"},
    {"VP30", "On2 VP3"},
    {"VP31", "On2 VP3"},
    {"VSSV", "Vanguard Software Solutions Video Codec"},
    {"VX1K", "Lucent VX1000S Video Codec"},
    {"VX2K", "Lucent VX2000S Video Codec"},
    {"VXSP", "Lucent VX1000SP Video Codec"},
    {"VYU9", "ATI YUV (VYU9)"},
    {"VYUY", "ATI Packed YUV Data"},
    {"WBVC", "Winbond W9960 Codec"},
    {"WHAM", "Microsoft Video 1"},
    {"WINX", "Winnov Software Compression"},
    {"WJPG", "AverMedia Winbond JPEG"},
    {"WNV1", "Winnov Hardware Compression"},
    {"X263", "Xirlink H.263"},
    {"FFDS", "XVID MPEG 4 FDShow"},
    {"XVID", "XVID MPEG 4"},
    {"XLV0", "NetXL Video Decoder"},
    {"XMPG", "Xing MPEG (I-frame only)"},
    {"XWV0", "XiWave Video Codec 0"},
    {"XWV1", "XiWave Video Codec 1"},
    {"XWV2", "XiWave Video Codec 2"},
    {"XWV3", "XiWave Video Codec 3"},
    {"XWV4", "XiWave Video Codec 4"},
    {"XWV5", "XiWave Video Codec 5"},
    {"XWV6", "XiWave Video Codec 6"},
    {"XWV7", "XiWave Video Codec 7"},
    {"XWV8", "XiWave Video Codec 8"},
    {"XWV9", "XiWave Video Codec 9"},
    {"XXAN", "Origin Video Codec (Wing Commander IV)"},
    {"Y411", "Microsoft YUV 4:1:1 Packed"},
    {"Y41P", "Brooktree YUV 4:1:1 Packed"},
    {"Y8", "Grayscale video"},
    {"YC12", "Intel YUV12 Codec (YC12)"},
    {"YUV8", "Winnov Caviar YUV8"},
    {"YUY2", "Microsoft Raw, uncompressed YUV 4:2:2"},
    {"YUYV", "Canopus YUV 4:2:2"},
    {"ZPEG", "Metheus Video Zipper"},
    {"ZYGO", "ZyGo Video"},
};
static_assert(std::size(kVideoCodecs) == 217);

struct AudioRow {
    uint16_t tag;
    const char* description;
};

constexpr AudioRow kAudioFormats[] = {
    {0x0000, "Microsoft PCM Format"},
    {0x0001, "Microsoft PCM Format"},
    {0x0002, "Microsoft ADPCM Format"},
    {0x0006, "CCITT A-Law"},
    {0x0007, "CCITT u-Law"},
    {0x0011, "IMA ADPCM"},
    {0x0022, "DSP Group TrueSpeech (TM)"},
    {0x0031, "GSM 6.10"},
    {0x0042, "Microsoft G.723.1"},
    {0x0050, "MPEG Layer-1"},
    {0x0051, "MPEG Layer-2"},
    {0x0055, "MPEG Layer-3 CBR or VBR"},
    {0x0062, "VoxWare v1.x File Mode"},
    {0x0069, "VoxWare v1.x BitStream Mode"},
    {0x0070, "Lernout & Hauspie CELP 4,8 kbit/s"},
    {0x0071, "Lernout & Hauspie SBC 8 kbit/s"},
    {0x0072, "Lernout & Hauspie SBC 12 kbit/s"},
    {0x0073, "Lernout & Hauspie SBC 16 kbit/s"},
    {0x0074, "VoxWare MetaVoice"},
    {0x0075, "VoxWare MetaSound"},
    {0x0130, "ACELP.net"},
    {0x0160, "Windows Media Audio V1"},
    {0x0161, "DivX Audio (Windows Media Audio V2)"},
    {0x0162, "Windows Media Audio 9 Professional"},
    {0x0163, "Windows Media Audio 9 Lossless"},
    {0x0215, "DV Audio - NTSC"},
    {0x0216, "DV Audio - PAL"},
    {0x2000, "AC3 Digital"},
    {0x674F, "OGG Vorbis Audio Codec mode 1"},
    {0x6750, "OGG Vorbis Audio Codec mode 2"},
    {0x6751, "OGG Vorbis Audio Codec mode 3"},
    {0x676F, "OGG Vorbis Audio Codec mode 1+"},
    {0x6770, "OGG Vorbis Audio Codec mode 2+"},
    {0x6771, "OGG Vorbis Audio Codec mode 3+"},
    {0x7A21, "GSM-AMR, Fixed bitrate, no SID"},
    {0x7A22, "GSM-AMR, Variable bitrate, including SID"},
};
static_assert(std::size(kAudioFormats) == 36);

struct BitrateStep {
    int32_t low, high;
    const char* text;
};

// Measured rates near a standard step are shown as that step; the capital B in two rows is kept as users
// have always seen it.
constexpr BitrateStep kBitrateSteps[] = {
    {28, 35, "32 Kbit/s"},    {36, 43, "40 Kbit/s"},    {44, 51, "48 Kbit/s"},    {52, 59, "56 Kbit/s"},
    {60, 68, "64 Kbit/s"},    {76, 84, "80 Kbit/s"},    {92, 100, "96 Kbit/s"},   {108, 116, "112 Kbit/s"},
    {124, 132, "128 Kbit/s"}, {140, 148, "144 Kbit/s"}, {156, 164, "160 Kbit/s"}, {172, 180, "175 Kbit/s"},
    {188, 196, "192 KBit/s"}, {204, 215, "208 KBit/s"}, {216, 228, "224 Kbit/s"}, {236, 244, "240 Kbit/s"},
    {252, 260, "256 Kbit/s"}, {268, 272, "272 Kbit/s"}, {284, 292, "288 Kbit/s"}, {300, 308, "304 Kbit/s"},
    {316, 324, "320 Kbit/s"}, {332, 340, "336 Kbit/s"}, {348, 354, "350 Kbit/s"},
};

QString upperAscii(const QString& s) {
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

QString trimRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

} // namespace

void CodecTables::LoadCodecTables(const QString& fileName, const QString& currentFileName) {
    userVideoCodes_.clear();
    userVideoNames_.clear();
    userAudioCodes_.clear();
    userAudioNames_.clear();
    if (fileName.isEmpty())
        return;
    if (!currentFileName.isEmpty() && fileName == QFileInfo(currentFileName).path())
        return;
    const IniFile ini(fileName);
    const auto load = [&ini](const QString& section, QStringList& codes, QStringList& names) {
        codes = ini.ReadSection(section);
        for (const QString& key : std::as_const(codes))
            names.append(ini.ReadString(section, key, QString()));
    };
    load(QStringLiteral("Video"), userVideoCodes_, userVideoNames_);
    load(QStringLiteral("Audio"), userAudioCodes_, userAudioNames_);
}

QString CodecTables::VideoCodecName(const QString& code) const {
    const QString key = trimRight(upperAscii(code));
    for (qsizetype i = 0; i < userVideoCodes_.size(); ++i)
        if (key.compare(userVideoCodes_.at(i), Qt::CaseInsensitive) == 0)
            return key + QStringLiteral(" - ") + userVideoNames_.value(i);
    for (const VideoRow& row : kVideoCodecs)
        if (key == QLatin1String(row.code))
            return key + QStringLiteral(" - ") + QLatin1String(row.description);
    return QStringLiteral("UNKNOWN");
}

QString CodecTables::AudioFormatName(uint16_t tag) const {
    if (!userAudioCodes_.isEmpty()) {
        // Once the user lists audio tags, only that list counts; the last matching line wins.
        const QString hex = QStringLiteral("%1").arg(tag, 4, 16, QLatin1Char('0')).toUpper();
        QString result = QStringLiteral("UNKNOWN");
        for (qsizetype i = 0; i < userAudioCodes_.size(); ++i)
            if (hex.compare(userAudioCodes_.at(i), Qt::CaseInsensitive) == 0)
                result = userAudioNames_.value(i);
        return result;
    }
    for (const AudioRow& row : kAudioFormats)
        if (row.tag == tag)
            return QLatin1String(row.description);
    return QStringLiteral("UNKNOWN");
}

QString AudioBitrateText(int32_t kbits) {
    for (const BitrateStep& step : kBitrateSteps)
        if (kbits >= step.low && kbits <= step.high)
            return QLatin1String(step.text);
    return QString::number(kbits) + QStringLiteral(" Kbit/s");
}

QString ChannelsText(uint16_t count) {
    switch (count) {
    case 0:
        return QStringLiteral("Unknown");
    case 1:
        return QStringLiteral("1 kanał (Mono)");
    case 2:
        return QStringLiteral("2 kanały (Stereo)");
    case 3:
        return QStringLiteral("3 kanały (Surround 1d)");
    case 4:
        return QStringLiteral("4 kanały (Kwadro)");
    case 5:
        return QStringLiteral("5 kanałów (Surround)");
    case 6:
        return QStringLiteral("6 kanałów (Surround 5.1)");
    default:
        return QString::number(count);
    }
}

} // namespace vantrel
