#include "core/media/film_streams.h"

#include "core/media/mpeg_audio_frame.h"

#include <cmath>

namespace vantrel {

const char* const kAvcCodecText = "AVC - H.264/MPEG-4 AVC";
const char* const kHevcCodecText = "HEVC - H.265";
const char* const kAv1CodecText = "AV1";
const char* const kVp9CodecText = "VP9";
const char* const kVp8CodecText = "VP8";
const char* const kMpeg2VideoCodecText = "MPG2 - MPEG-2 Video";
const char* const kMpeg1VideoCodecText = "MPG1 - MPEG-1 Video";
const char* const kTheoraCodecText = "THEO - Theora";
const char* const kVc1CodecText = "VC-1 - SMPTE VC-1";

const char* const kEac3CodecText = "E-AC-3";
const char* const kDtsCodecText = "DTS";
const char* const kOpusCodecText = "Opus";
const char* const kVorbisCodecText = "Vorbis";
const char* const kFlacCodecText = "FLAC";
const char* const kPcmCodecText = "PCM";

namespace {

constexpr uint16_t kTagAc3 = 0x2000;
constexpr uint16_t kTagMpegLayer1 = 0x0050;
constexpr uint16_t kTagMpegLayer2 = 0x0051;
constexpr uint16_t kTagMpegLayer3 = 0x0055;

constexpr int64_t kAacRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                   22050, 16000, 12000, 11025, 8000,  7350};

// Reads bits from the front of a byte string; past the end it gives zeros and says so.
class Bits {
public:
    Bits(const uint8_t* p, int64_t n) : p_(p), n_(n) {}
    uint32_t get(int count) {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i) {
            const int64_t byte = pos_ >> 3;
            uint32_t bit = 0;
            if (byte < n_)
                bit = (p_[byte] >> (7 - (pos_ & 7))) & 1;
            else
                overrun_ = true;
            v = (v << 1) | bit;
            ++pos_;
        }
        return v;
    }
    bool overrun() const { return overrun_; }

private:
    const uint8_t* p_;
    int64_t n_;
    int64_t pos_ = 0;
    bool overrun_ = false;
};

} // namespace

namespace {

// Damaged headers can give any number: what no film has is no value, and never a conversion out of range.
constexpr double kMaxSeconds = 100.0 * 365 * 24 * 3600;
constexpr double kMaxBitsPerSecond = 1e12;
constexpr double kMaxFps = 10000;

bool within(double v, double max) {
    return std::isfinite(v) && v >= 0 && v <= max;
}

} // namespace

void WriteFilmValues(const FilmStreams& film, MediaValues& v) {
    v.FileSize = SizeText(film.fileSize);
    const bool timed = within(film.seconds, kMaxSeconds);
    if (timed)
        v.Duration = DurationText(int64_t(std::trunc(film.seconds)));
    double audioBps = -1;
    if (film.audio) {
        const FilmAudio& a = *film.audio;
        v.AudioCodec = a.codec;
        if (a.sampleRate > 0)
            v.SampleRate = QString::number(a.sampleRate) + QStringLiteral(" Hz");
        if (a.channels > 0)
            v.Channels = ChannelsText(uint16_t(a.channels));
        if (within(a.bitsPerSecond, kMaxBitsPerSecond)) {
            audioBps = a.bitsPerSecond;
            v.AudioBitrate = AudioBitrateText(int32_t(std::trunc(std::min(audioBps / 1000.0, 2e9))));
        }
    }
    if (film.video) {
        const FilmVideo& f = *film.video;
        v.VideoCodec = f.codec;
        if (f.width > 0 && f.height > 0)
            v.Resolution = ResolutionText(f.width, f.height);
        if (f.fps > 0 && within(f.fps, kMaxFps))
            v.Fps = FrameRateText(f.fps);
        double bps = within(f.bitsPerSecond, kMaxBitsPerSecond) ? f.bitsPerSecond : -1;
        if (bps < 0 && timed && film.seconds > 0 && (!film.audio || audioBps >= 0))
            bps = std::max(0.0, double(film.fileSize) * 8.0 / film.seconds - std::max(0.0, audioBps));
        if (within(bps, kMaxBitsPerSecond))
            v.VideoBitrate = BitrateText(int64_t(std::trunc(bps / 1000.0)));
    }
}

QString Mpeg4VisualCodecText(const QByteArray& headers, const CodecTables& codecs) {
    if (headers.contains("XviD"))
        return codecs.VideoCodecName(QStringLiteral("XVID"));
    if (headers.contains("DivX"))
        return codecs.VideoCodecName(QStringLiteral("DX50"));
    return QStringLiteral("MP4V - MPEG-4 Visual");
}

QString ProResCodecText(const QByteArray& fourcc) {
    static const struct {
        const char* code;
        const char* name;
    } kProRes[] = {
        {"apco", "Apple ProRes 422 Proxy"}, {"apcs", "Apple ProRes 422 LT"}, {"apcn", "Apple ProRes 422"},
        {"apch", "Apple ProRes 422 HQ"},    {"ap4h", "Apple ProRes 4444"},   {"ap4x", "Apple ProRes 4444 XQ"},
    };
    for (const auto& row : kProRes)
        if (fourcc == row.code)
            return QString::fromLatin1(row.code).toUpper() + QStringLiteral(" - ") + QLatin1String(row.name);
    return {};
}

QString AacCodecText(int objectType) {
    switch (objectType) {
    case 1:
        return QStringLiteral("AAC Main");
    case 2:
        return QStringLiteral("AAC LC");
    case 3:
        return QStringLiteral("AAC SSR");
    case 4:
        return QStringLiteral("AAC LTP");
    case 5:
        return QStringLiteral("HE-AAC");
    case 29:
        return QStringLiteral("HE-AACv2");
    default:
        return QStringLiteral("AAC");
    }
}

QString Ac3CodecText(const CodecTables& codecs) {
    return codecs.AudioFormatName(kTagAc3);
}

QString MpegAudioCodecText(int layer, const CodecTables& codecs) {
    switch (layer) {
    case 1:
        return codecs.AudioFormatName(kTagMpegLayer1);
    case 2:
        return codecs.AudioFormatName(kTagMpegLayer2);
    default:
        return codecs.AudioFormatName(kTagMpegLayer3);
    }
}

std::optional<AacConfig> ParseAacConfig(const QByteArray& config) {
    Bits b(reinterpret_cast<const uint8_t*>(config.constData()), config.size());
    AacConfig c;
    c.objectType = int(b.get(5));
    if (c.objectType == 31)
        c.objectType = 32 + int(b.get(6));
    const uint32_t rateIndex = b.get(4);
    if (rateIndex == 15)
        c.sampleRate = b.get(24);
    else if (rateIndex < 13)
        c.sampleRate = kAacRates[rateIndex];
    const uint32_t channelConfig = b.get(4);
    if (channelConfig >= 1 && channelConfig <= 6)
        c.channels = int(channelConfig);
    else if (channelConfig == 7)
        c.channels = 8;
    if (b.overrun() || c.objectType == 0)
        return std::nullopt;
    return c;
}

int Ac3Channels(int acmod, bool lfe) {
    static constexpr int kChannels[8] = {2, 1, 2, 3, 3, 4, 4, 5};
    return kChannels[acmod & 7] + (lfe ? 1 : 0);
}

std::optional<AudioFrameFacts> ParseAc3Frame(const uint8_t* p, int64_t n, const CodecTables& codecs) {
    if (n < 8 || p[0] != 0x0B || p[1] != 0x77)
        return std::nullopt;
    const int bsid = p[5] >> 3;
    AudioFrameFacts f;
    if (bsid <= 10) {
        static constexpr int kKbits[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                           192, 224, 256, 320, 384, 448, 512, 576, 640};
        static constexpr int64_t kRates[3] = {48000, 44100, 32000};
        const int fscod = p[4] >> 6;
        const int frmsizecod = p[4] & 0x3F;
        if (fscod == 3 || frmsizecod / 2 >= 19)
            return std::nullopt;
        Bits b(p + 6, n - 6);
        const int acmod = int(b.get(3));
        if ((acmod & 1) && acmod != 1)
            b.get(2);
        if (acmod & 4)
            b.get(2);
        if (acmod == 2)
            b.get(2);
        const bool lfe = b.get(1) != 0;
        f.codec = Ac3CodecText(codecs);
        f.sampleRate = kRates[fscod];
        f.channels = Ac3Channels(acmod, lfe);
        f.bitsPerSecond = kKbits[frmsizecod / 2] * 1000.0;
        f.samplesPerFrame = 1536;
        return f;
    }
    if (bsid > 16)
        return std::nullopt;
    static constexpr int kBlocks[4] = {1, 2, 3, 6};
    static constexpr int64_t kRates[3] = {48000, 44100, 32000};
    static constexpr int64_t kHalfRates[3] = {24000, 22050, 16000};
    const int frmsiz = ((p[2] & 0x07) << 8) | p[3];
    const int fscod = p[4] >> 6;
    const int code2 = (p[4] >> 4) & 3;
    int blocks = 6;
    if (fscod == 3) {
        if (code2 == 3)
            return std::nullopt;
        f.sampleRate = kHalfRates[code2];
    } else {
        f.sampleRate = kRates[fscod];
        blocks = kBlocks[code2];
    }
    const int acmod = (p[4] >> 1) & 7;
    f.codec = QString::fromLatin1(kEac3CodecText);
    f.channels = Ac3Channels(acmod, (p[4] & 1) != 0);
    f.bitsPerSecond = double(frmsiz + 1) * 2.0 * 8.0 * double(f.sampleRate) / (blocks * 256.0);
    f.samplesPerFrame = blocks * 256;
    return f;
}

std::optional<AudioFrameFacts> ParseDtsFrame(const uint8_t* p, int64_t n) {
    if (n < 12 || p[0] != 0x7F || p[1] != 0xFE || p[2] != 0x80 || p[3] != 0x01)
        return std::nullopt;
    static constexpr int64_t kRates[16] = {0,     8000, 16000, 32000, 0,     0,     11025, 22050,
                                           44100, 0,    0,     12000, 24000, 48000, 0,     0};
    static constexpr double kKbits[29] = {32,   56,   64,     96,   112,  128,  192,  224,  256,  320,
                                          384,  448,  512,    576,  640,  768,  960,  1024, 1152, 1280,
                                          1344, 1408, 1411.2, 1472, 1536, 1920, 2048, 3072, 3840};
    static constexpr int kChannels[16] = {1, 2, 2, 2, 2, 3, 3, 4, 4, 5, 6, 6, 6, 7, 8, 8};
    Bits b(p + 4, n - 4);
    b.get(1 + 5 + 1); // frame type, deficit samples, CRC flag
    const int blocks = int(b.get(7)) + 1;
    b.get(14); // frame size
    const int amode = int(b.get(6));
    const int sfreq = int(b.get(4));
    const int rate = int(b.get(5));
    b.get(1 + 1 + 1 + 1 + 1 + 3 + 1 + 1); // up to the LFE flag
    const int lff = int(b.get(2));
    AudioFrameFacts f;
    f.codec = QString::fromLatin1(kDtsCodecText);
    f.sampleRate = kRates[sfreq];
    f.samplesPerFrame = blocks * 32;
    if (amode < 16)
        f.channels = kChannels[amode] + (lff == 1 || lff == 2 ? 1 : 0);
    if (rate < 29)
        f.bitsPerSecond = kKbits[rate] * 1000.0;
    if (f.sampleRate == 0)
        return std::nullopt;
    return f;
}

std::optional<AudioFrameFacts> ParseAdtsFrame(const uint8_t* p, int64_t n) {
    if (n < 7 || p[0] != 0xFF || (p[1] & 0xF6) != 0xF0)
        return std::nullopt;
    const int profile = p[2] >> 6;
    const int rateIndex = (p[2] >> 2) & 0x0F;
    const int channelConfig = ((p[2] & 1) << 2) | (p[3] >> 6);
    if (rateIndex >= 13)
        return std::nullopt;
    AudioFrameFacts f;
    f.codec = AacCodecText(profile + 1);
    f.sampleRate = kAacRates[rateIndex];
    f.channels = channelConfig == 7 ? 8 : channelConfig;
    f.samplesPerFrame = 1024;
    f.frameBytes = ((p[3] & 0x03) << 11) | (p[4] << 3) | (p[5] >> 5);
    return f;
}

std::optional<AudioFrameFacts> ParseMpegAudioFrame(const uint8_t* p, int64_t n, const CodecTables& codecs) {
    if (n < 4 || !IsAudioFrameHeader(p))
        return std::nullopt;
    const AudioFrameInfo info = DecodeAudioFrameHeader(p);
    AudioFrameFacts f;
    f.codec = MpegAudioCodecText(4 - info.layerCode, codecs);
    f.sampleRate = info.sampleRate();
    f.channels = (info.modeCode & 3) == 3 ? 1 : 2;
    if (info.bitRateKbits() > 0)
        f.bitsPerSecond = info.bitRateKbits() * 1000.0;
    if (info.layerCode == 3)
        f.samplesPerFrame = 384;
    else if (info.layerCode == 1 && info.versionCode != 3)
        f.samplesPerFrame = 576;
    else
        f.samplesPerFrame = 1152;
    return f;
}

std::optional<AudioFrameFacts> FindAudioFrameFacts(const QByteArray& data, const CodecTables& codecs) {
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    const int64_t n = data.size();
    for (int64_t i = 0; i + 4 <= n; ++i) {
        if (auto f = ParseAc3Frame(p + i, n - i, codecs))
            return f;
        if (auto f = ParseDtsFrame(p + i, n - i))
            return f;
        if (auto f = ParseMpegAudioFrame(p + i, n - i, codecs))
            return f;
    }
    return std::nullopt;
}

std::optional<Mpeg2SequenceFacts> FindMpeg2SequenceHeader(const QByteArray& data) {
    static const QByteArray kSequenceHeader("\x00\x00\x01\xB3", 4);
    static const QByteArray kExtension("\x00\x00\x01\xB5", 4);
    static constexpr double kRates[9] = {0,  24000.0 / 1001, 24, 25, 30000.0 / 1001, 30,
                                         50, 60000.0 / 1001, 60};
    const qsizetype at = data.indexOf(kSequenceHeader);
    if (at < 0 || data.size() - at < 12)
        return std::nullopt;
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData()) + at + 4;
    Bits b(p, data.size() - at - 4);
    Mpeg2SequenceFacts f;
    f.width = b.get(12);
    f.height = b.get(12);
    b.get(4);
    const uint32_t rateCode = b.get(4);
    const uint32_t rateValue = b.get(18);
    if (rateCode >= 1 && rateCode <= 8)
        f.fps = kRates[rateCode];
    int64_t rate = rateValue;
    // A sequence extension right after adds the high bits of the size and of the rate.
    const qsizetype ext = data.indexOf(kExtension, at + 12);
    if (ext >= 0 && ext < at + 12 + 256 && data.size() - ext >= 10) {
        const auto* e = reinterpret_cast<const uint8_t*>(data.constData()) + ext + 4;
        Bits x(e, data.size() - ext - 4);
        if (x.get(4) == 1) {
            x.get(8 + 1 + 2);
            f.width |= int64_t(x.get(2)) << 12;
            f.height |= int64_t(x.get(2)) << 12;
            rate |= int64_t(x.get(12)) << 18;
        }
    }
    if (rateValue != 0x3FFFF && rate > 0)
        f.bitsPerSecond = double(rate) * 400.0;
    if (f.width == 0 || f.height == 0)
        return std::nullopt;
    return f;
}

} // namespace vantrel
