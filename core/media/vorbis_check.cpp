#include "core/media/vorbis_check.h"

#include <cstring>

namespace vantrel {

namespace {

// Header pages are small and come first; pages further away than this are not looked for.
constexpr int kMaxHeaderPages = 64;
constexpr int64_t kMaxHeaderBytes = 1024 * 1024;
constexpr int kIdentSize = 30;

constexpr uint8_t kFirstPageOfStream = 0x02;

struct OggPage {
    uint8_t flags = 0;
    uint32_t serial = 0;
    QByteArray lacing;
    int64_t bodyStart = 0;
    int64_t bodySize = 0;
};

uint32_t le32(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}

bool readPage(ByteSource& source, int64_t pos, OggPage& page) {
    QByteArray head;
    if (!source.readExact(pos, 27, head) || !head.startsWith("OggS") || head[4] != 0)
        return false;
    page.flags = uint8_t(head[5]);
    page.serial = le32(head.constData() + 14);
    const int segments = uint8_t(head[26]);
    if (!source.readExact(pos + 27, segments, page.lacing) && segments > 0)
        return false;
    page.bodyStart = pos + 27 + segments;
    page.bodySize = 0;
    for (char c : page.lacing)
        page.bodySize += uint8_t(c);
    return true;
}

// Size of the first packet that starts on the page, or -1 when it does not end on this page.
int64_t firstPacketSize(const OggPage& page, int* segmentsUsed) {
    int64_t size = 0;
    for (int i = 0; i < page.lacing.size(); ++i) {
        const int v = uint8_t(page.lacing[i]);
        size += v;
        if (v < 255) {
            *segmentsUsed = i + 1;
            return size;
        }
    }
    return -1;
}

bool isSaneIdentification(const QByteArray& p) {
    if (p.size() < kIdentSize || std::memcmp(p.constData(), "\x01vorbis", 7) != 0)
        return false;
    const uint32_t version = le32(p.constData() + 7);
    const int channels = uint8_t(p[11]);
    const uint32_t rate = le32(p.constData() + 12);
    const int small = uint8_t(p[28]) & 0x0F;
    const int large = uint8_t(p[28]) >> 4;
    const bool framing = (uint8_t(p[29]) & 1) != 0;
    return version == 0 && channels > 0 && rate > 0 && small >= 6 && large <= 13 && small <= large && framing;
}

bool startsComment(ByteSource& source, int64_t pos) {
    QByteArray magic;
    return source.readExact(pos, 7, magic) && magic == QByteArray("\x03vorbis", 7);
}

} // namespace

bool IsOggVorbisAudio(ByteSource& source) {
    OggPage first;
    if (!readPage(source, 0, first))
        return false;
    int used = 0;
    const int64_t identSize = firstPacketSize(first, &used);
    if (identSize < kIdentSize)
        return false;
    QByteArray ident;
    if (!source.readExact(first.bodyStart, kIdentSize, ident) || !isSaneIdentification(ident))
        return false;

    // Usually the identification header is alone on its page, but a packet may follow on the same page.
    if (used < first.lacing.size())
        return startsComment(source, first.bodyStart + identSize);

    // Other streams' header pages may come between; follow this stream's serial number.
    int64_t pos = first.bodyStart + first.bodySize;
    for (int i = 0; i < kMaxHeaderPages && pos < kMaxHeaderBytes; ++i) {
        OggPage page;
        if (!readPage(source, pos, page))
            return false;
        if (page.serial == first.serial)
            return (page.flags & 0x01) == 0 && startsComment(source, page.bodyStart);
        pos = page.bodyStart + page.bodySize;
    }
    return false;
}

bool HasOgmVideoStream(ByteSource& source) {
    // Every stream's first page comes before any other page of the file.
    int64_t pos = 0;
    for (int i = 0; i < kMaxHeaderPages && pos < kMaxHeaderBytes; ++i) {
        OggPage page;
        if (!readPage(source, pos, page) || !(page.flags & kFirstPageOfStream))
            return false;
        QByteArray magic;
        if (source.readExact(page.bodyStart, 6, magic) && magic == QByteArray("\x01video", 6))
            return true;
        pos = page.bodyStart + page.bodySize;
    }
    return false;
}

} // namespace vantrel
