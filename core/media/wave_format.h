#pragma once

#include "core/media/byte_source.h"

#include <cstdint>

namespace vantrel {

// Fields of a wave format structure (WAVEFORMATEX), counted from its first byte.
constexpr int64_t kWaveFormatTagAt = 0;
constexpr int64_t kWaveChannelsAt = 2;
constexpr int64_t kWaveSamplesPerSecAt = 4;
constexpr int64_t kWaveAvgBytesPerSecAt = 8;
constexpr int64_t kWaveBlockAlignAt = 12;
constexpr int64_t kWaveExtraSizeAt = 16;
constexpr int64_t kWaveSubFormatAt = 24; // WAVE_FORMAT_EXTENSIBLE only

constexpr uint16_t kWaveFormatMp3 = 0x0055;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

// The format tag of the wave format at pos. WAVE_FORMAT_EXTENSIBLE (0xFFFE, written for 5.1 audio among
// others) names the real format in its sub-format identifier, whose first two bytes are the tag when the
// rest is the standard base identifier; anything else, or a structure cut short, keeps 0xFFFE.
uint16_t WaveFormatTag(CheckedReader& in, int64_t pos);

} // namespace vantrel
