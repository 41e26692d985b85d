#pragma once

#include "core/media/media_read_context.h"

namespace vantrel {

// MPEG program streams and MPEG video files: the first sequence and pack headers from the start, the
// last group-of-pictures time code and audio packet from the end.
void ReadMpeg(MediaReadContext& ctx);
// A VCD file (RIFF "CDXA") is read as MPEG, and " - VCD File" follows the codec text.
void ReadVcd(MediaReadContext& ctx);

} // namespace vantrel
