#include "core/media/avi_reader.h"

#include "core/media/reader_support.h"

#include <cmath>
#include <limits>

namespace vantrel {

namespace {

uint32_t le32(ByteSource& src, int64_t offset) {
    uint32_t v = 0;
    if (!src.readLE32(offset, v))
        throw MediaReadError(QStringLiteral("AVI header cut short at %1").arg(offset));
    return v;
}

uint16_t le16(ByteSource& src, int64_t offset) {
    uint16_t v = 0;
    if (!src.readLE16(offset, v))
        throw MediaReadError(QStringLiteral("AVI header cut short at %1").arg(offset));
    return v;
}

// A four-character code ends at its first zero byte.
QString fourCC(ByteSource& src, int64_t offset) {
    const QByteArray raw = requireBytes(src, offset, 4);
    const qsizetype zero = raw.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? raw : raw.left(zero));
}

} // namespace

void ReadAvi(MediaReadContext& ctx) {
    ByteSource& src = ctx.source;
    MediaValues& v = ctx.values;

    // Every read comes first, so a cut header leaves all ten values empty.
    const uint32_t riffSize = le32(src, 4);
    const int64_t a = le32(src, 28);
    const auto microSecPerFrame = int32_t(le32(src, 32));
    const auto length = int32_t(le32(src, 140));
    const auto width = int32_t(le32(src, 64));
    const auto height = int32_t(le32(src, 68));
    const int64_t l = le32(src, a + 36);
    const QString handler = fourCC(src, a + 56);
    const QByteArray handlerFirst = requireBytes(src, a + 56, 1);
    QString codecCode = handler;
    if (handlerFirst.at(0) == '\0')
        codecCode = fourCC(src, a + 132);
    const int64_t h = le32(src, a + l + 56);
    const uint16_t formatTag = le16(src, a + l + h + 68);
    const uint16_t channels = le16(src, a + l + h + 70);
    const auto samplesPerSec = int32_t(le32(src, a + l + h + 72));
    const auto avgBytesPerSec = int32_t(le32(src, a + l + h + 76));

    if (microSecPerFrame == 0)
        throw MediaReadError(QStringLiteral("AVI header without a frame duration"));

    // The RIFF size field is unsigned, and an OpenDML file continues past its first RIFF chunk: the
    // larger of the field and the file's own length stands for the size of the film.
    const int64_t fileSize = std::max<int64_t>(riffSize, src.size() - 8);

    const double fps = 1000000.0 / microSecPerFrame;
    v.Fps = FrameRateText(fps);
    v.FileSize = SizeText(fileSize);
    const double secondsReal = std::trunc(double(length) / fps);
    if (!std::isfinite(secondsReal) || secondsReal > std::numeric_limits<int32_t>::max() ||
        secondsReal < std::numeric_limits<int32_t>::min())
        throw MediaReadError(QStringLiteral("AVI duration out of range"));
    const auto seconds = int32_t(secondsReal);
    v.Duration = DurationText(seconds);
    v.Resolution = ResolutionText(width, height);
    v.VideoCodec = ctx.codecs.VideoCodecName(codecCode);

    const double bitrate =
        seconds == 0 ? std::nan("") : std::trunc((double(fileSize) / seconds - avgBytesPerSec) / 1024 * 8);
    if (std::isfinite(bitrate) && std::fabs(bitrate) < 9.0e18)
        v.VideoBitrate = BitrateText(int64_t(bitrate));
    else
        v.VideoBitrate = QStringLiteral("< 1 Kbit/s");

    v.AudioCodec = ctx.codecs.AudioFormatName(formatTag);
    v.AudioBitrate = AudioBitrateText(int32_t(std::trunc(double(avgBytesPerSec) / 1000 * 8)));
    v.Channels = ChannelsText(channels);
    v.SampleRate = QString::number(samplesPerSec) + QStringLiteral(" Hz");
}

} // namespace vantrel
