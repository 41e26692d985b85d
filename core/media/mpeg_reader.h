#pragma once

#include "core/media/media_read_context.h"

namespace vantrel {

// MPEG program streams and MPEG video files: the first sequence and pack headers from the start, the
// last group-of-pictures time code and audio packet from the end.
void ReadMpeg(MediaReadContext& ctx);
// A VCD file (RIFF "CDXA") is read as MPEG, and " - VCD File" follows the codec text.
void ReadVcd(MediaReadContext& ctx);

// How far a search for one MPEG header goes before it gives up: at DVD rates a group of pictures spans up
// to about 700 KB, and a title video file shows its first sequence header within its first packs.
constexpr int64_t kMpegHeaderSearchBound = 4 * 1024 * 1024;

// The video bit rate of a sequence header's 18-bit value (units of 400 bit/s): "9000 Kbit/s", or empty
// for the variable-rate marker (all ones), which is no rate.
QString SequenceBitrateText(int bitRateValue);

} // namespace vantrel
