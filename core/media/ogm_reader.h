#pragma once

#include "core/media/media_read_context.h"

#include <cstdint>
#include <optional>

namespace vantrel {

// Reads an Ogg file that carries an OGM video stream (found by a byte search near the start) into
// ctx.values. May throw vantrel::Error on a damaged file; values set before the failure stay.
void ReadOgm(MediaReadContext& ctx);

// Granule position (low 32 bits) of the page found by a backwards search over roughly the last 61 kB;
// 0 when none is found or the search is stopped. With a serial, only pages of that logical stream
// count (an audio page's granule counts samples, not frames). Pages that finish no packet (granule
// -1) carry no position and are passed over.
uint32_t LastGranule(MediaReadContext& ctx, std::optional<uint32_t> serial = std::nullopt);

} // namespace vantrel
