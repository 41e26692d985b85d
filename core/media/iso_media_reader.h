#pragma once

#include "core/media/media_read_context.h"

namespace vantrel {

// MP4, M4V and QuickTime MOV (ISO base media): the movie box wherever it lies (before or after the media
// data), the first video and the first audio track's sample entries, durations and sample tables;
// fragmented files through their movie extends box and, bounded, their fragments.
void ReadIsoMedia(MediaReadContext& ctx);

// Whether the file starts with a box an ISO base media or QuickTime file begins with (ftyp, moov, mdat,
// free, wide, skip), with a size that fits.
bool IsIsoMediaHeader(ByteSource& source);

} // namespace vantrel
