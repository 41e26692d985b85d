#pragma once

#include "core/media/media_read_context.h"

#include <QString>

#include <cstdint>

namespace vantrel {

// Reads a RealMedia file (PROP and MDPR headers found by a byte search of the first 60000 bytes) into
// ctx.values. May throw vantrel::Error on a damaged file; values set before the failure stay.
void ReadRealMedia(MediaReadContext& ctx);

// The RealAudio codec name of a four-character code (case-sensitive) and the stream's average bit
// rate in bit/s; "UNKNOWN" when neither tells.
QString RealAudioName(const QString& code, int64_t bitrate);

} // namespace vantrel
