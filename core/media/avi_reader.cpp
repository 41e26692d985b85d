#include "core/media/avi_reader.h"

#include <cmath>
#include <limits>

namespace vantrel {

namespace {

// Absolute positions in the usual layout: RIFF header, the hdrl list, the main AVI header chunk.
constexpr int64_t kRiffSizeAt = 4;
constexpr int64_t kMainHeaderSizeAt = 28; // A: size of the main AVI header chunk
constexpr int64_t kMicroSecPerFrameAt = 32;
constexpr int64_t kWidthAt = 64;
constexpr int64_t kHeightAt = 68;
constexpr int64_t kFirstStreamLengthAt = 140; // length of the first stream header, in frames

// After the main header (add A): the first stream list with its stream header and bitmap format.
constexpr int64_t kFirstListSizeAfterMain = 36; // L
constexpr int64_t kStreamTypeAfterMain = 52;    // "vids" for a video stream
constexpr int64_t kHandlerAfterMain = 56;
constexpr int64_t kScaleAfterMain = 72; // the stream's rate is rate / scale units per second
constexpr int64_t kRateAfterMain = 76;
constexpr int64_t kCompressionAfterMain = 132; // read only when the handler starts with a zero byte

// After both (add A + L): the second stream header, then (add H) its wave format.
constexpr int64_t kSecondHeaderSizeAfterFirstList = 56; // H
constexpr int64_t kFormatTagAfterSecondHeader = 68;
constexpr int64_t kChannelsAfterSecondHeader = 70;
constexpr int64_t kSamplesPerSecAfterSecondHeader = 72;
constexpr int64_t kAvgBytesPerSecAfterSecondHeader = 76;

} // namespace

void ReadAvi(MediaReadContext& ctx) {
    CheckedReader in(ctx.source, "AVI");
    MediaValues& v = ctx.values;

    // Every read comes first, so a cut header leaves all ten values empty.
    const uint32_t riffSize = in.le32(kRiffSizeAt);
    const int64_t a = in.le32(kMainHeaderSizeAt);
    const auto microSecPerFrame = int32_t(in.le32(kMicroSecPerFrameAt));
    const auto length = int32_t(in.le32(kFirstStreamLengthAt));
    const auto width = int32_t(in.le32(kWidthAt));
    const auto height = int32_t(in.le32(kHeightAt));
    const int64_t l = in.le32(a + kFirstListSizeAfterMain);
    const bool firstIsVideo = in.bytes(a + kStreamTypeAfterMain, 4) == "vids";
    const uint32_t scale = in.le32(a + kScaleAfterMain);
    const uint32_t rate = in.le32(a + kRateAfterMain);
    const QString handler = in.code(a + kHandlerAfterMain);
    QString codecCode = handler;
    if (in.u8(a + kHandlerAfterMain) == 0)
        codecCode = in.code(a + kCompressionAfterMain);
    const int64_t h = in.le32(a + l + kSecondHeaderSizeAfterFirstList);
    const int64_t second = a + l + h;
    const uint16_t formatTag = in.le16(second + kFormatTagAfterSecondHeader);
    const uint16_t channels = in.le16(second + kChannelsAfterSecondHeader);
    const auto samplesPerSec = int32_t(in.le32(second + kSamplesPerSecAfterSecondHeader));
    const auto avgBytesPerSec = int32_t(in.le32(second + kAvgBytesPerSecAfterSecondHeader));

    // The main header's whole microseconds per frame cannot hold an NTSC rate (33366 gives 29.971); the
    // video stream's rate and scale can (30000 / 1001).
    const bool exactRate = firstIsVideo && scale != 0 && rate != 0;
    if (!exactRate && microSecPerFrame == 0)
        throw MediaReadError(QStringLiteral("AVI header without a frame duration"));

    // The RIFF size field is unsigned, and an OpenDML file continues past its first RIFF chunk: the
    // larger of the field and the file's own length stands for the size of the film.
    const int64_t fileSize = std::max<int64_t>(riffSize, in.size() - 8);

    const double fps = exactRate ? double(rate) / double(scale) : 1000000.0 / microSecPerFrame;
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
