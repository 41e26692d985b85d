#pragma once

#include "core/media/media_read_context.h"

namespace vantrel {

// MPEG transport streams (.ts) and their 192-byte form with a 4-byte time code before each packet
// (.m2ts, .mts): the program tables name the streams, the first packets of the first video and the first
// audio stream give their headers, and the time stamps at the start and at the end give the duration.
// Only the head and the tail of the file are read.
void ReadMpegTs(MediaReadContext& ctx);

// The packet size (188 or 192) when the file starts with transport packets, else 0.
int MpegTsPacketSize(ByteSource& source);

} // namespace vantrel
