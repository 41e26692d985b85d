#pragma once

#include "core/media/media_read_context.h"

namespace vantrel {

// Reads an ASF/WMV file (file properties and stream properties objects found by a byte search of the
// header object) into ctx.values. May throw vantrel::Error on a damaged file; values set before stay.
void ReadAsf(MediaReadContext& ctx);

} // namespace vantrel
