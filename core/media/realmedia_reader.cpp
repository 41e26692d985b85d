#include "core/media/realmedia_reader.h"

#include "core/media/scan_window.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <optional>

namespace vantrel {

namespace {

constexpr int64_t kSearchLimit = 60000;

const QByteArray kAudioName("Audio Stream");
const QByteArray kVideoName("Video Stream");
// Muxers that give their streams other names still mark them by these mime types.
const QByteArray kAudioMime("audio/x-pn-realaudio");
const QByteArray kVideoMime("video/x-pn-realvideo");
const QByteArray kRealAudioMagic("\x2E\x72\x61\xFD", 4);

class RealMediaReader {
public:
    explicit RealMediaReader(MediaReadContext& ctx)
        : ctx_(ctx), in_(ctx.source, "RealMedia"), scan_(ctx.source) {}
    void read();

private:
    void readMediaProperties(int64_t i);
    void readAudioData(int64_t r);
    void readVideoData(int64_t v);

    MediaReadContext& ctx_;
    CheckedReader in_;
    ScanWindow scan_;

    int64_t duration_ = 0;
    int64_t videoBitrate_ = 1, audioBitrate_ = 1;
    uint32_t sampleRate_ = 0;
    uint16_t channels_ = 0, flavour_ = 0;
    uint16_t width_ = 0, height_ = 0;
    QString audioCode_, videoCode_;
    bool audioFound_ = false, videoFound_ = false;
};

void RealMediaReader::readMediaProperties(int64_t i) {
    const uint32_t bitrate = in_.be32(i + 16);
    if (duration_ == 0)
        duration_ = std::max<int64_t>(0, int32_t(in_.be32(i + 36)));
    const int nameLength = in_.u8(i + 40);
    const QByteArray name = in_.bytes(i + 41, nameLength);
    const int64_t mimePos = i + 41 + nameLength;
    const int mimeLength = in_.u8(mimePos);
    const QByteArray mime = in_.bytes(mimePos + 1, mimeLength);
    const int64_t dataLengthPos = mimePos + 1 + mimeLength;
    const int64_t data = dataLengthPos + 4;
    if (name == kAudioName || (name != kVideoName && mime == kAudioMime)) {
        audioBitrate_ = bitrate;
        in_.be32(dataLengthPos);
        if (in_.bytes(data, 4) != kRealAudioMagic)
            return;
        readAudioData(data);
        audioFound_ = true;
    } else if (name == kVideoName || mime == kVideoMime) {
        videoBitrate_ = bitrate;
        in_.be32(dataLengthPos);
        readVideoData(data);
        videoFound_ = true;
    }
}

// The RealAudio header layouts of versions 3, 4 and 5; positions from the ".ra" magic.
void RealMediaReader::readAudioData(int64_t r) {
    const uint16_t version = in_.be16(r + 4);
    switch (version) {
    case 3:
        flavour_ = 0;
        sampleRate_ = 8000;
        channels_ = in_.be16(r + 12);
        audioCode_.clear();
        break;
    case 4: {
        flavour_ = in_.be16(r + 22);
        sampleRate_ = in_.be16(r + 48);
        channels_ = in_.be16(r + 54);
        // Two length-prefixed texts follow: the interleaver, then the codec code.
        const int interleaverLength = in_.u8(r + 56);
        const int64_t codePos = r + 57 + interleaverLength;
        const int codeLength = in_.u8(codePos);
        audioCode_ = in_.code(codePos + 1, std::min(codeLength, 4));
        break;
    }
    case 5:
        flavour_ = in_.be16(r + 22);
        sampleRate_ = in_.be16(r + 54);
        channels_ = in_.be16(r + 60);
        audioCode_ = in_.code(r + 66);
        break;
    default:
        break;
    }
}

void RealMediaReader::readVideoData(int64_t v) {
    videoCode_ = in_.code(v + 8);
    width_ = in_.be16(v + 12);
    height_ = in_.be16(v + 14);
    const uint16_t fps = in_.be16(v + 22);
    ctx_.values.Fps = FrameRateText(fps);
}

void RealMediaReader::read() {
    MediaValues& v = ctx_.values;
    v.ClearValues();
    const int64_t size = in_.size();
    const int64_t limit = std::min(size, kSearchLimit);

    for (int64_t i = 0; i + 4 <= limit; ++i) {
        ctx_.host.yield();
        if (ctx_.stopped())
            return;
        const std::optional<bool> prop = scan_.equals(i, "PROP", 4);
        if (!prop)
            in_.fail(i);
        if (*prop) {
            if (in_.be16(i + 8) == 0)
                duration_ = in_.be32(i + 30);
        } else if (*scan_.equals(i, "MDPR", 4)) {
            if (in_.be16(i + 8) == 0)
                readMediaProperties(i);
        }
        if (audioFound_ && videoFound_)
            break;
    }

    v.FileSize = SizeText(size);
    v.Duration = DurationText(duration_ / 1000);
    v.Resolution = ResolutionText(width_, height_);
    v.VideoCodec = ctx_.codecs.VideoCodecName(videoCode_) + QStringLiteral(" - RMVB File");
    v.VideoBitrate = BitrateText(videoBitrate_ / 1000);
    v.AudioCodec = RealAudioName(audioCode_, audioBitrate_);
    v.AudioBitrate = AudioBitrateText(int32_t(audioBitrate_ / 1000));
    v.Channels = ChannelsText(channels_);
    v.SampleRate = QString::number(sampleRate_) + QStringLiteral(" Hz");
}

} // namespace

void ReadRealMedia(MediaReadContext& ctx) {
    RealMediaReader(ctx).read();
}

QString RealAudioName(const QString& code, int64_t bitrate) {
    if (code == QLatin1String("14_4") || code == QLatin1String("14.4") || code == QLatin1String("lpcJ"))
        return QStringLiteral("RealAudio v2 (14.4kbps)");
    if (code == QLatin1String("28_8") || code == QLatin1String("28.8"))
        return QStringLiteral("RealAudio v2 (28.8kbps)");
    if (code == QLatin1String("sipr")) {
        switch (bitrate) {
        case 0:
            return QStringLiteral("RealAudio v4");
        case 4933:
            return QStringLiteral("RealAudio v4 (5kbps Voice)");
        case 6444:
            return QStringLiteral("RealAudio v4 (6.5kbps Voice)");
        case 8444:
            return QStringLiteral("RealAudio v4 (8.5kbps Voice)");
        case 16000:
            return QStringLiteral("RealAudio v4 (16kbps Wideband)");
        default:
            return QStringLiteral("UNKNOWN");
        }
    }
    if (code == QLatin1String("dnet")) {
        switch (bitrate) {
        case 0:
            return QStringLiteral("RealAudio v3");
        case 8000:
            return QStringLiteral("RealAudio v3 (8kbps Music)");
        case 15963:
            return QStringLiteral("RealAudio v3 (16kbps Music Mid/High Response)");
        case 16000:
            return QStringLiteral("RealAudio v3 (16kbps Music Low Response)");
        case 20000:
            return QStringLiteral("RealAudio v3 (20kbps Music Stereo)");
        case 31951:
            return QStringLiteral("RealAudio v3 (32kbps Music Stereo)");
        case 32000:
            return QStringLiteral("RealAudio v3 (32kbps Music Mono)");
        case 39965:
            return QStringLiteral("RealAudio v3 (40kbps Music Mono)");
        case 40000:
            return QStringLiteral("RealAudio v3 (40kbps Music Stereo)");
        case 79947:
            return QStringLiteral("RealAudio v3 (80kbps Music Mono)");
        case 80000:
            return QStringLiteral("RealAudio v3 (80kbps Music Stereo)");
        default:
            return QStringLiteral("UNKNOWN");
        }
    }
    if (code == QLatin1String("cook"))
        return QStringLiteral("RealAudio G2");
    if (code == QLatin1String("atrc"))
        return QStringLiteral("RealAudio 8");
    if (code == QLatin1String("ralf"))
        return QStringLiteral("Real Audio Lossless Format");
    if (code == QLatin1String("whrl"))
        return QStringLiteral("Real Multichannel Audio");
    if (code == QLatin1String("raac") || code == QLatin1String("racp"))
        return QStringLiteral("RealAudio 10");
    return QStringLiteral("UNKNOWN");
}

} // namespace vantrel
