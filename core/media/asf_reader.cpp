#include "core/media/asf_reader.h"

#include "core/media/scan_window.h"
#include "core/util/error.h"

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

class AsfReader {
public:
    explicit AsfReader(MediaReadContext& ctx) : ctx_(ctx), src_(ctx.source), scan_(ctx.source) {}
    void read();

private:
    [[noreturn]] static void failRead(int64_t pos) {
        throw Error(QStringLiteral("Unexpected end of the ASF file at byte %1").arg(pos));
    }
    QByteArray bytes(int64_t pos, int64_t n) {
        QByteArray b;
        if (!src_.readExact(pos, n, b))
            failRead(pos);
        return b;
    }
    bool matches(int64_t pos, const QByteArray& pattern) {
        const std::optional<bool> same = scan_.equals(pos, pattern.constData(), int(pattern.size()));
        if (!same)
            failRead(pos);
        return *same;
    }
    uint16_t le16(int64_t pos) {
        uint16_t v = 0;
        if (!src_.readLE16(pos, v))
            failRead(pos);
        return v;
    }
    uint32_t le32(int64_t pos) {
        uint32_t v = 0;
        if (!src_.readLE32(pos, v))
            failRead(pos);
        return v;
    }
    uint64_t le64(int64_t pos) {
        uint64_t v = 0;
        if (!src_.readLE64(pos, v))
            failRead(pos);
        return v;
    }
    // Returns the position after the file properties fields, or a position past the limit when the
    // object is not there. False when stopped.
    bool readFileProperties(int64_t& next);
    bool readStreamProperties(int64_t from);
    void readAudioStream(int64_t r);
    void readVideoStream(int64_t r);

    MediaReadContext& ctx_;
    ByteSource& src_;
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
        packets_ = le64(r + 56);
        playDuration_ = le64(r + 64);
        preroll_ = le64(r + 80);
        next = r + 88;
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
        const QByteArray type = bytes(r + 24, 16);
        const QByteArray correction = bytes(r + 40, 16);
        if (type == kAudioMedia && correction == kAudioSpread)
            readAudioStream(r);
        else if (type == kVideoMedia && correction == kNoErrorCorrection)
            readVideoStream(r);
    }
    return true;
}

void AsfReader::readAudioStream(int64_t r) {
    formatTag_ = le16(r + 78);
    channels_ = le16(r + 80);
    sampleRate_ = le32(r + 82);
    avgBytesPerSec_ = le32(r + 86);
}

void AsfReader::readVideoStream(int64_t r) {
    width_ = le32(r + 93);
    height_ = le32(r + 97);
    const QByteArray code = bytes(r + 105, 4);
    const int zero = code.indexOf('\0');
    compression_ = QString::fromLatin1(zero < 0 ? code : code.left(zero));
}

void AsfReader::read() {
    MediaValues& v = ctx_.values;
    v.ClearValues();
    const int64_t size = src_.size();
    limit_ = le64(16);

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
        throw Error(QStringLiteral("The ASF file gives no play duration"));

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
