#include "core/media/mpeg_reader.h"

#include "core/media/mpeg_audio_frame.h"
#include "core/media/reader_support.h"

#include <optional>

namespace vantrel {

namespace {

constexpr int64_t kForwardLimit = 120000;
constexpr int64_t kBackwardSpan = 60000;
constexpr int kSecondsPerDay = 24 * 3600;

// Start codes 00 00 01 xx: the fourth byte names the structure.
constexpr uint8_t kSequenceHeaderCode = 0xB3;
constexpr uint8_t kPackHeaderCode = 0xBA;
constexpr uint8_t kGopHeaderCode = 0xB8;
constexpr uint8_t kAudioPacketCode = 0xC0;

// Fields counted from the first byte of the start code.
constexpr int64_t kSequenceFieldsAt = 4; // width, height, frame-rate code, bit-rate value: 7 bytes
constexpr int64_t kSequenceFieldsSize = 7;
constexpr int64_t kPackMarkerAt = 4;  // the byte that tells MPEG-1 from MPEG-2 packs
constexpr int64_t kGopTimeCodeAt = 4; // hours, minutes, seconds: 3 bytes
constexpr int64_t kGopTimeCodeSize = 3;
constexpr int64_t kAudioWindowFromPacket = 2; // the frame search starts two bytes into the packet

// All ones in the 18-bit field marks a variable rate, not a rate.
constexpr int kVariableBitRate = 0x3FFFF;

QString frameRateCodeText(int code) {
    static const char* const kRates[] = {"23.976", "24.000", "25.000", "29.970", "30.000",
                                         "50.000", "59.940", "60.000", "15.000"};
    if (code >= 1 && code <= 9)
        return QLatin1String(kRates[code - 1]);
    return QStringLiteral("BŁĘDNY");
}

bool isStartCode(const uint8_t* p, uint8_t code) {
    return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == code;
}

const uint8_t* data(const QByteArray& b) {
    return reinterpret_cast<const uint8_t*>(b.constData());
}

class MpegReader {
public:
    explicit MpegReader(MediaReadContext& ctx) : ctx_(ctx), in_(ctx.source, "MPEG") {}
    void read();

private:
    // False when stopped.
    bool scanForward();
    bool scanBackward();
    bool searchLastGopFurther();
    void readSequenceHeader(int64_t p);
    void readPackHeader(int64_t p);
    int readGopTimeCode(int64_t p); // seconds
    void readGopHeader(int64_t p);
    void readAudioPacket(int64_t p);
    void writeValues();

    MediaReadContext& ctx_;
    CheckedReader in_;
    MediaValues& v_ = ctx_.values;
    int64_t size_ = 0;

    int width_ = 0, height_ = 0, frameRateCode_ = 0;
    bool haveSequence_ = false, havePack_ = false;
    int lastGopSeconds_ = 0;
    bool haveGop_ = false, haveAudio_ = false;
    std::optional<int> firstGopSeconds_; // the time code the stream starts at
    // The audio window keeps what an earlier read left beyond a short read near the end of the file.
    QByteArray audioWindow_ = QByteArray(kAudioFrameWindow, '\0');
};

void MpegReader::readSequenceHeader(int64_t p) {
    const QByteArray fields = in_.bytes(p + kSequenceFieldsAt, kSequenceFieldsSize);
    const uint8_t* q = data(fields);
    width_ = (q[0] << 4) | (q[1] >> 4);
    height_ = ((q[1] & 0x0F) << 8) | q[2];
    frameRateCode_ = q[3] & 0x0F;
    v_.VideoBitrate = SequenceBitrateText((q[4] << 10) | (q[5] << 2) | (q[6] >> 6));
    haveSequence_ = true;
}

void MpegReader::readPackHeader(int64_t p) {
    const uint8_t mark = in_.u8(p + kPackMarkerAt);
    if ((mark >> 4) == 0x2)
        ctx_.mpegVersion = MpegVersion::Mpeg1Pack;
    else if ((mark >> 6) == 0x1)
        ctx_.mpegVersion = MpegVersion::Mpeg2Pack;
    havePack_ = true;
}

int MpegReader::readGopTimeCode(int64_t p) {
    const QByteArray timeCode = in_.bytes(p + kGopTimeCodeAt, kGopTimeCodeSize);
    const uint8_t* q = data(timeCode);
    const int hours = (q[0] >> 2) & 0x1F;
    const int minutes = ((q[0] & 0x03) << 4) | (q[1] >> 4);
    const int seconds = ((q[1] & 0x07) << 3) | (q[2] >> 5);
    return hours * 3600 + minutes * 60 + seconds;
}

void MpegReader::readGopHeader(int64_t p) {
    lastGopSeconds_ = readGopTimeCode(p);
    haveGop_ = true;
}

void MpegReader::readAudioPacket(int64_t p) {
    const auto readWindow = [this](int64_t offset) {
        const QByteArray got = ctx_.source.readAt(offset, kAudioFrameWindow);
        std::copy(got.begin(), got.end(), audioWindow_.begin());
    };
    readWindow(p + kAudioWindowFromPacket);
    AudioFrameInfo frame = FindAudioFrame(audioWindow_);
    if (!frame.found) {
        readWindow(size_ / 2);
        frame = FindAudioFrame(audioWindow_);
    }
    if (frame.found) {
        v_.AudioCodec = frame.codecText();
        v_.SampleRate = QString::number(frame.sampleRate()) + QStringLiteral(" Hz");
        v_.AudioBitrate = BitrateText(frame.bitRateKbits());
        v_.Channels = frame.channelsText();
    } else {
        // No frame header anywhere: say nothing rather than invent a format.
        v_.AudioCodec.clear();
        v_.SampleRate.clear();
        v_.AudioBitrate.clear();
        v_.Channels.clear();
    }
    haveAudio_ = true;
}

// The first sequence header, the first pack header and the first group-of-pictures time code.
bool MpegReader::scanForward() {
    ScanPacer pacer(ctx_);
    const QByteArray head = ctx_.source.readAt(0, std::min(size_, kForwardLimit));
    const uint8_t* b = data(head);
    for (int64_t p = 0; p + 4 <= head.size(); ++p) {
        if (pacer.stopAfterStep())
            return false;
        if (!haveSequence_ && isStartCode(b + p, kSequenceHeaderCode))
            readSequenceHeader(p);
        else if (!havePack_ && isStartCode(b + p, kPackHeaderCode))
            readPackHeader(p);
        else if (!firstGopSeconds_ && isStartCode(b + p, kGopHeaderCode))
            firstGopSeconds_ = readGopTimeCode(p);
        if (haveSequence_ && havePack_ && firstGopSeconds_)
            break;
    }
    return true;
}

// The last group-of-pictures time code and the last audio packet.
bool MpegReader::scanBackward() {
    ScanPacer pacer(ctx_);
    const int64_t low = std::max<int64_t>(0, size_ - kBackwardSpan);
    const QByteArray tail = ctx_.source.readAt(low, size_ - low);
    const uint8_t* b = data(tail);
    for (int64_t p = size_ - 4; p > 1 && p > size_ - kBackwardSpan; --p) {
        if (pacer.stopAfterStep())
            return false;
        const int64_t i = p - low;
        if (i < 0 || i + 4 > tail.size())
            continue;
        if (isStartCode(b + i, kGopHeaderCode))
            readGopHeader(p);
        else if (isStartCode(b + i, kAudioPacketCode))
            readAudioPacket(p);
        if (haveGop_ && haveAudio_)
            break;
    }
    return true;
}

// Only when the last 60000 bytes held no group of pictures: the last one further back, within the bound.
bool MpegReader::searchLastGopFurther() {
    ScanPacer pacer(ctx_);
    const int64_t first = std::min(size_ - 4, size_ - kBackwardSpan);
    const int64_t low = std::max<int64_t>(0, size_ - kMpegHeaderSearchBound);
    if (first <= low)
        return true;
    const QByteArray span = ctx_.source.readAt(low, first + 4 - low);
    const uint8_t* b = data(span);
    for (int64_t p = first; p > 1 && p > size_ - kMpegHeaderSearchBound; --p) {
        if (pacer.stopAfterStep())
            return false;
        const int64_t i = p - low;
        if (i + 4 > span.size())
            continue;
        if (isStartCode(b + i, kGopHeaderCode)) {
            readGopHeader(p);
            break;
        }
    }
    return true;
}

void MpegReader::writeValues() {
    v_.Fps = frameRateCodeText(frameRateCode_);
    v_.FileSize = SizeText(size_);
    v_.Resolution = ResolutionText(width_, height_);
    if (ctx_.mpegVersion == MpegVersion::None) {
        if (ctx_.kind == MediaKind::Vcd)
            ctx_.mpegVersion = MpegVersion::VcdFile;
        else if (ctx_.kind == MediaKind::Mpeg)
            ctx_.mpegVersion = MpegVersion::MpegFile;
    }
    switch (ctx_.mpegVersion) {
    case MpegVersion::VcdFile:
    case MpegVersion::Mpeg1Pack:
        v_.VideoCodec = QStringLiteral("MPEG1 - Microsoft MPEG 1");
        break;
    case MpegVersion::Mpeg2Pack:
        v_.VideoCodec = QStringLiteral("MPEG2 - Microsoft MPEG 2");
        break;
    default:
        v_.VideoCodec = QStringLiteral("MPEG?");
        break;
    }
    if (haveGop_) {
        // Time codes need not start at zero (a recording may carry the time of day); the length is
        // the distance between the first and the last, across midnight when the codes wrap.
        int seconds = lastGopSeconds_ - firstGopSeconds_.value_or(0);
        if (seconds < 0)
            seconds += kSecondsPerDay;
        v_.Duration = DurationText(seconds);
    }
}

void MpegReader::read() {
    v_.ClearValues();
    ctx_.mpegVersion = MpegVersion::None;
    size_ = ctx_.source.size();
    if (!scanForward())
        return;
    if (!haveSequence_ || !havePack_)
        return;
    if (!scanBackward())
        return;
    if (!haveGop_ && !searchLastGopFurther())
        return;
    writeValues();
}

} // namespace

QString SequenceBitrateText(int bitRateValue) {
    // Reporting the variable-rate marker as 104857 Kbit/s would mislead.
    if (bitRateValue == kVariableBitRate)
        return {};
    return BitrateText(int64_t(bitRateValue) * 400 / 1000);
}

void ReadMpeg(MediaReadContext& ctx) {
    MpegReader(ctx).read();
}

void ReadVcd(MediaReadContext& ctx) {
    struct Suffix {
        MediaValues& v;
        ~Suffix() { v.VideoCodec += QStringLiteral(" - VCD File"); }
    } suffix{ctx.values};
    ReadMpeg(ctx);
}

} // namespace vantrel
