#pragma once

#include "core/media/byte_source.h"
#include "core/media/media_host.h"
#include "core/media/media_values.h"

namespace vantrel {

struct RecognizeResult {
    MediaKind kind = MediaKind::Unknown;
    bool readFailed = false; // the file ended before a test could read its bytes
};

// Decides the media kind from the content alone (never the extension), test by test in a fixed order.
RecognizeResult RecognizeKind(ByteSource& source, MediaHost& host, const bool& stopRequested);

// For a ".RMF" file: the first media properties header not named "Audio Stream" decides between a
// video stream (9) and something else (36); Unknown when none is found in the first 5000 bytes.
MediaKind FindRealMediaStreamKind(ByteSource& source, MediaHost& host);

} // namespace vantrel
