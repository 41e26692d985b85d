#include "core/media/ogm_reader.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantrel {

namespace {

constexpr int64_t kHeaderSearchEnd = 1000;
constexpr int kTailBlocks = 255;
constexpr int64_t kTailStep = 240;
constexpr int64_t kTailBlockSize = 250;
constexpr int64_t kPageHeaderSize = 27;

const QByteArray kVideoHeader("\x01video", 6);
const QByteArray kVorbisHeader("\x01vorbis", 7);

// Fields counted from the header's first byte.
constexpr int64_t kVideoCodeAt = 9;
constexpr int64_t kVideoTimeUnitAt = 17; // 100 ns per frame, low half of a 64-bit field
constexpr int64_t kVideoWidthAt = 45;
constexpr int64_t kVideoHeightAt = 49;
constexpr int64_t kVorbisChannelsAt = 11;
constexpr int64_t kVorbisSampleRateAt = 12;
constexpr int64_t kVorbisNominalBitrateAt = 20;
constexpr int64_t kAfterVorbisIdentification = 30;

// First position in [0, kHeaderSearchEnd] holding the magic; -1 when none (or stopped). The search
// ends quietly at the end of a short file: a small file is no damaged one.
int64_t findHeader(MediaReadContext& ctx, const QByteArray& magic) {
    const QByteArray window = ctx.source.readAt(0, kHeaderSearchEnd + magic.size());
    for (int64_t r = 0; r <= kHeaderSearchEnd; ++r) {
        ctx.host.yield();
        if (ctx.stopped() || r + magic.size() > window.size())
            return -1;
        if (std::memcmp(window.constData() + r, magic.constData(), size_t(magic.size())) == 0)
            return r;
    }
    return -1;
}

// Serial number of the page whose body holds position r (the page that carries the header packet).
std::optional<uint32_t> serialOfPageAt(ByteSource& src, int64_t r) {
    const int64_t low = std::max<int64_t>(0, r - kPageHeaderSize - 255);
    const QByteArray window = src.readAt(low, r - low);
    for (int64_t k = window.size() - 4; k >= 0; --k) {
        if (window.at(k) != 'O' || window.mid(k, 4) != "OggS")
            continue;
        const int64_t p = low + k;
        uint8_t segments = 0;
        uint32_t serial = 0;
        if (!src.readU8(p + 26, segments) || !src.readLE32(p + 14, serial))
            continue;
        if (p + kPageHeaderSize + segments <= r)
            return serial;
    }
    return std::nullopt;
}

} // namespace

uint32_t LastGranule(MediaReadContext& ctx, std::optional<uint32_t> serial) {
    ByteSource& src = ctx.source;
    const int64_t size = src.size();
    for (int i = 1; i <= kTailBlocks; ++i) {
        if (ctx.stopped())
            return 0;
        ctx.host.yield();
        const int64_t blockPos = size - kTailStep * i - 10;
        if (blockPos < 0)
            return 0;
        QByteArray block;
        if (!src.readExact(blockPos, kTailBlockSize, block))
            return 0;
        for (int64_t k = 0; k <= kTailStep; ++k) {
            if (block.at(k) != 'O' || block.mid(k, 4) != "OggS")
                continue;
            const int64_t page = blockPos + k;
            uint64_t granule = 0;
            if (!src.readLE64(page + 6, granule))
                continue;
            if (granule == ~uint64_t(0))
                continue;
            if (serial) {
                uint32_t pageSerial = 0;
                if (!src.readLE32(page + 14, pageSerial) || pageSerial != *serial)
                    continue;
            }
            return uint32_t(granule);
        }
    }
    return 0;
}

void ReadOgm(MediaReadContext& ctx) {
    MediaValues& v = ctx.values;
    ByteSource& src = ctx.source;
    CheckedReader in(src, "Ogg");
    v.ClearValues();

    const int64_t videoPos = findHeader(ctx, kVideoHeader);
    if (ctx.stopped())
        return;
    QString code;
    uint32_t timeUnit = 0, width = 0, height = 0;
    if (videoPos >= 0) {
        code = in.code(videoPos + kVideoCodeAt);
        timeUnit = in.le32(videoPos + kVideoTimeUnitAt);
        width = in.le32(videoPos + kVideoWidthAt);
        height = in.le32(videoPos + kVideoHeightAt);
    }

    const int64_t vorbisPos = findHeader(ctx, kVorbisHeader);
    if (ctx.stopped())
        return;
    uint8_t channels = 0;
    uint32_t sampleRate = 0, nominalBitrate = 0;
    uint16_t tag = 0;
    if (vorbisPos >= 0) {
        channels = in.u8(vorbisPos + kVorbisChannelsAt);
        sampleRate = in.le32(vorbisPos + kVorbisSampleRateAt);
        nominalBitrate = in.le32(vorbisPos + kVorbisNominalBitrateAt);
        // The two bytes after the 30-byte identification header, looked up as a format tag (usually
        // "Og" of the next page, which names Vorbis in the tag table).
        tag = in.le16(vorbisPos + kAfterVorbisIdentification);
    }

    if (videoPos < 0) {
        ctx.host.showInfo(QStringLiteral("Brak strumienia Video"));
        return;
    }

    const int64_t size = src.size();
    v.FileSize = SizeText(size);
    v.AudioCodec = ctx.codecs.AudioFormatName(tag);
    int64_t audioKbits = nominalBitrate / 1000;
    if (audioKbits < 16 || audioKbits > 350)
        audioKbits = 0;
    v.AudioBitrate = BitrateText(audioKbits);
    v.Channels = ChannelsText(channels);
    v.SampleRate = QString::number(sampleRate) + QStringLiteral(" Hz");

    const uint32_t granule = LastGranule(ctx, serialOfPageAt(src, videoPos));
    if (ctx.stopped())
        return;

    if (timeUnit == 0)
        throw MediaReadError(QStringLiteral("The OGM video header gives no frame duration"));
    const double fps = 10000000.0 / double(timeUnit);
    v.Fps = FrameRateText(fps);
    v.VideoCodec = ctx.codecs.VideoCodecName(code) + QStringLiteral(" - OggS File");
    const int64_t seconds = int64_t(std::trunc(double(granule) / fps));
    v.Duration = DurationText(seconds);
    if (audioKbits == 0)
        v.VideoBitrate = BitrateText(0);
    else if (seconds == 0)
        v.VideoBitrate = QStringLiteral("> 1 Kbit/s");
    else
        // In a tiny file the audio rate can outweigh the whole file's; no video rate is below zero.
        v.VideoBitrate = BitrateText(std::max<int64_t>(
            0, int64_t(std::trunc(8.0 * double(size) / double(seconds) / 1000.0 - double(audioKbits)))));
    v.Resolution = ResolutionText(width, height);
}

} // namespace vantrel
