#pragma once

#include "core/media/media_read_context.h"

namespace vantrel {

// Matroska and WebM: the segment's Info and Tracks, found by walking the top level up to the first
// cluster and through the SeekHead when they lie further on. Clusters are never walked, except the first
// for one audio frame when the audio track states no rate of its own.
void ReadMatroska(MediaReadContext& ctx);

// Whether the bytes at the start of the file are an EBML header naming a Matroska or WebM document.
bool IsMatroskaHeader(ByteSource& source);

} // namespace vantrel
