#pragma once

#include "core/media/media_read_context.h"

namespace vantrel {

// Reads the main AVI header, the first (video) stream header and the second (audio) stream's wave format
// at the positions the usual AVI layout puts them; chunk identifiers are not checked.
void ReadAvi(MediaReadContext& ctx);

} // namespace vantrel
