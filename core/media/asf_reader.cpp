#include "core/media/asf_reader.h"

#include "core/media/scan_window.h"

#include <QByteArray>

#include <cmath>
#include <cstring>
#include <optional>

namespace vantrel {

namespace {

// Object identifiers as the 16 bytes stored in the file.
const QByteArray kFileProperties = QByteArray::fromHex("A1DCAB8C47A9CF118EE400C00C205365");
const QByteArray kStreamProperties = QByteArray::fromHex("9107DCB7B7A9CF118EE600C00C205365");
const QByteArray kAudioMedia = QByteArray::fromHex("409E69F84D5BCF11A8FD00805F5C442B");
const QByteArray kVideoMedia = QByteArray::fromHex("C0EF19BC4D5BCF11A8FD00805F5C442B");
const QByteArray kNoErrorCorrection = QByteArray::fromHex("0057FB20555BCF11A8FD00805F5C442B");
const QByteArray kAudioSpread = QByteArray::fromHex("50CDC3BF8F61CF118BB200AA00B4E220");

// Fields counted from the start of the object found.
constexpr int64_t kHeaderObjectSizeAt = 16; // absolute: the searches cover positions up to this size
constexpr int64_t kDataPacketsAt = 56;
constexpr int64_t kPlayDurationAt = 64; // 100 ns units
constexpr int64_t kPrerollAt = 80;      // milliseconds
constexpr int64_t kAfterFileProperties = 88;
constexpr int64_t kStreamTypeAt = 24;
constexpr int64_t kErrorCorrectionTypeAt = 40;
constexpr int64_t kGuidSize = 16;
// The stream's type-specific data: a wave format for audio, a bitmap header for video.
constexpr int64_t kAudioFormatTagAt = 78;
constexpr int64_t kAudioChannelsAt = 80;
constexpr int64_t kAudioSampleRateAt = 82;
constexpr int64_t kAudioAvgBytesPerSecAt = 86;
constexpr int64_t kVideoWidthAt = 93;
constexpr int64_t kVideoHeightAt = 97;
constexpr int64_t kVideoCompressionAt = 105;

class AsfReader {
public:
    explicit AsfReader(MediaReadContext& ctx) : ctx_(ctx), in_(ctx.source, "ASF"), scan_(ctx.source) {}
    void read();

private:
    bool matches(int64_t pos, const QByteArray& pattern) {
        const std::optional<bool> same = scan_.equals(pos, pattern.constData(), int(pattern.size()));
        if (!same)
            in_.fail(pos);
        return *same;
    }
    // Returns the position after the file properties fields, or a position past the limit when the
    // object is not there. False when stopped.
    bool readFileProperties(int64_t& next);
    bool readStreamProperties(int64_t from);
    void readAudioStream(int64_t r);
    void readVideoStream(int64_t r);

    MediaReadContext& ctx_;
    CheckedReader in_;
    ScanWindow scan_;
    uint64_t limit_ = 0;

    uint64_t packets_ = 0, playDuration_ = 0, preroll_ = 0;
    uint16_t formatTag_ = 0, channels_ = 0;
    uint32_t sampleRate_ = 0, avgBytesPerSec_ = 0;
    uint32_t width_ = 0, height_ = 0;
    QString compression_;
};

bool AsfReader::readFileProperties(int64_t& next) {
    const QByteArray firstHalf = kFileProperties.left(8);
    const QByteArray secondHalf = kFileProperties.mid(8);
    int64_t r = 0;
    for (; uint64_t(r) <= limit_; ++r) {
        ctx_.host.yield();
        if (ctx_.stopped())
            return false;
        if (!matches(r, firstHalf) || !matches(r + 8, secondHalf))
            continue;
        packets_ = in_.le64(r + kDataPacketsAt);
        playDuration_ = in_.le64(r + kPlayDurationAt);
        preroll_ = in_.le64(r + kPrerollAt);
        next = r + kAfterFileProperties;
        return true;
    }
    next = r;
    return true;
}

bool AsfReader::readStreamProperties(int64_t from) {
    for (int64_t r = from; uint64_t(r) <= limit_; ++r) {
        ctx_.host.yield();
        if (ctx_.stopped())
            return false;
        if (!matches(r, kStreamProperties))
            continue;
        const QByteArray type = in_.bytes(r + kStreamTypeAt, kGuidSize);
        const QByteArray correction = in_.bytes(r + kErrorCorrectionTypeAt, kGuidSize);
        if (type == kAudioMedia && correction == kAudioSpread)
            readAudioStream(r);
        else if (type == kVideoMedia && correction == kNoErrorCorrection)
            readVideoStream(r);
    }
    return true;
}

void AsfReader::readAudioStream(int64_t r) {
    formatTag_ = in_.le16(r + kAudioFormatTagAt);
    channels_ = in_.le16(r + kAudioChannelsAt);
    sampleRate_ = in_.le32(r + kAudioSampleRateAt);
    avgBytesPerSec_ = in_.le32(r + kAudioAvgBytesPerSecAt);
}

void AsfReader::readVideoStream(int64_t r) {
    width_ = in_.le32(r + kVideoWidthAt);
    height_ = in_.le32(r + kVideoHeightAt);
    compression_ = in_.code(r + kVideoCompressionAt);
}

void AsfReader::read() {
    MediaValues& v = ctx_.values;
    v.ClearValues();
    const int64_t size = in_.size();
    limit_ = in_.le64(kHeaderObjectSizeAt);

    int64_t next = 0;
    if (!readFileProperties(next) || !readStreamProperties(next))
        return;

    v.FileSize = SizeText(size);
    v.AudioCodec = ctx_.codecs.AudioFormatName(formatTag_);
    v.AudioBitrate = AudioBitrateText(int32_t(std::trunc(double(avgBytesPerSec_) / 1000.0 * 8.0)));
    v.Channels = ChannelsText(channels_);
    v.SampleRate = QString::number(sampleRate_) + QStringLiteral(" Hz");

    // A preroll longer than the play duration is a damaged header, not a negative length.
    const int64_t seconds =
        std::max<int64_t>(0, int64_t(playDuration_ / 10000000) - int64_t(preroll_ / 1000));
    v.Duration = DurationText(seconds);
    if (seconds == 0)
        throw MediaReadError(QStringLiteral("The ASF file gives no play duration"));

    // The file properties carry no frame rate; the packet rate stands in its place.
    v.Fps = FrameRateText(double(packets_) / double(seconds));
    v.Resolution = ResolutionText(width_, height_);
    v.VideoCodec = ctx_.codecs.VideoCodecName(compression_) + QStringLiteral(" - ASF File");
    v.VideoBitrate = BitrateText(int64_t(std::trunc(double(size) / double(seconds) / 1000.0 * 8.0)));
}

} // namespace

void ReadAsf(MediaReadContext& ctx) {
    AsfReader(ctx).read();
}

} // namespace vantrel
