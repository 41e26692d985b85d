#include "core/media/ogg_page.h"

namespace vantrel {

bool ReadOggPage(ByteSource& source, int64_t pos, OggPage& page) {
    QByteArray head;
    if (!source.readExact(pos, kOggPageHeaderSize, head) || !head.startsWith("OggS") || head[4] != 0)
        return false;
    const auto* h = reinterpret_cast<const uint8_t*>(head.constData());
    page.flags = h[5];
    page.serial = uint32_t(h[14]) | uint32_t(h[15]) << 8 | uint32_t(h[16]) << 16 | uint32_t(h[17]) << 24;
    const int segments = h[26];
    if (!source.readExact(pos + kOggPageHeaderSize, segments, page.lacing) && segments > 0)
        return false;
    page.bodyStart = pos + kOggPageHeaderSize + segments;
    page.bodySize = 0;
    for (char c : page.lacing)
        page.bodySize += uint8_t(c);
    return true;
}

} // namespace vantrel
