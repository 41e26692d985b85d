#pragma once

#include "core/media/byte_source.h"

#include <QByteArray>

#include <cstdint>

namespace vantrel {

// Header flags of an Ogg page.
constexpr uint8_t kOggContinuedPacket = 0x01;
constexpr uint8_t kOggFirstPageOfStream = 0x02;
constexpr int64_t kOggPageHeaderSize = 27; // before the lacing values

// One Ogg page header: which logical stream it belongs to and where its body lies; the lacing values
// split the body into packets (a value below 255 ends a packet).
struct OggPage {
    uint8_t flags = 0;
    uint32_t serial = 0;
    QByteArray lacing;
    int64_t bodyStart = 0;
    int64_t bodySize = 0;

    int64_t end() const { return bodyStart + bodySize; }
};

// The page whose capture pattern "OggS" is at pos; false when there is none there or it is cut short.
bool ReadOggPage(ByteSource& source, int64_t pos, OggPage& page);

} // namespace vantrel
