#pragma once

#include "core/media/byte_source.h"
#include "core/media/codec_tables.h"
#include "core/media/media_host.h"
#include "core/media/media_values.h"

namespace vantrel {

// Everything a container reader works with. Readers may throw; the component catches, reports
// through the host when showInfo is on, and keeps the values set so far.
struct MediaReadContext {
    ByteSource& source;        // the open file (or bytes in memory)
    MediaValues& values;       // where the ten texts go
    MediaHost& host;           // yield between scan steps, messages, the DVD title picker
    const CodecTables& codecs; // code and tag names
    const bool& stopRequested; // the component's own requestStop(); the host's token stops it as well
    bool showInfo = false;
    QString currentFileName{};           // the file under analysis (readers that open sibling files need it)
    MediaKind kind = MediaKind::Unknown; // as recognised (the MPEG reader tells VCD from MPEG by it)
    QString titleDvdStream{};            // caption and header line of the DVD title picker
    QString textDvdStream{};
    MpegVersion mpegVersion = MpegVersion::None; // the MPEG reader's marker, kept from one file to the next

    bool stopped() const { return stopRequested || host.stopRequested(); }
};

} // namespace vantrel
