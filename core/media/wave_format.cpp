/*
 * Reads the format tag of a wave format structure and, for the extensible form, takes the real tag
 * from its sub-format identifier when that identifier checks out.
 */
#include "core/media/wave_format.h"

namespace vantrel {

namespace {

constexpr int kExtensibleExtraSize = 22;
// xxxxxxxx-0000-0010-8000-00AA00389B71 as stored, less the tag in its first two bytes.
const QByteArray kSubFormatBase = QByteArray::fromHex("000000001000800000AA00389B71");

} // namespace

uint16_t WaveFormatTag(CheckedReader& in, int64_t pos) {
    const uint16_t tag = in.le16(pos + kWaveFormatTagAt);
    if (tag != kWaveFormatExtensible)
        return tag;
    uint16_t extra = 0;
    QByteArray subFormat;
    if (!in.source().readLE16(pos + kWaveExtraSizeAt, extra) || extra < kExtensibleExtraSize ||
        !in.source().readExact(pos + kWaveSubFormatAt, 16, subFormat) || subFormat.mid(2) != kSubFormatBase)
        return tag;
    // Little-endian: byte 0 of the identifier is the tag's low byte, byte 1 its high byte.
    return uint16_t(uint8_t(subFormat[0]) | uint8_t(subFormat[1]) << 8);
}

} // namespace vantrel
