#include "core/media/byte_source.h"

#include <cstring>

namespace vantrel {

bool ByteSource::readExact(int64_t offset, int64_t n, QByteArray& out) {
    out = readAt(offset, n);
    return out.size() == n;
}

namespace {
template <typename T, bool Little> bool readInt(ByteSource& src, int64_t offset, T& v) {
    const QByteArray b = src.readAt(offset, sizeof(T));
    if (b.size() != int64_t(sizeof(T)))
        return false;
    T r = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        const T byte = T(uint8_t(b[Little ? sizeof(T) - 1 - i : i]));
        r = T((r << 8) | byte);
    }
    v = r;
    return true;
}
} // namespace

bool ByteSource::readU8(int64_t offset, uint8_t& v) {
    return readInt<uint8_t, true>(*this, offset, v);
}
bool ByteSource::readLE16(int64_t offset, uint16_t& v) {
    return readInt<uint16_t, true>(*this, offset, v);
}
bool ByteSource::readLE32(int64_t offset, uint32_t& v) {
    return readInt<uint32_t, true>(*this, offset, v);
}
bool ByteSource::readLE64(int64_t offset, uint64_t& v) {
    return readInt<uint64_t, true>(*this, offset, v);
}
bool ByteSource::readBE16(int64_t offset, uint16_t& v) {
    return readInt<uint16_t, false>(*this, offset, v);
}
bool ByteSource::readBE32(int64_t offset, uint32_t& v) {
    return readInt<uint32_t, false>(*this, offset, v);
}

void CheckedReader::fail(int64_t offset) const {
    throw MediaReadError(QStringLiteral("Unexpected end of the %1 file at byte %2")
                             .arg(QLatin1String(container_))
                             .arg(offset));
}

QByteArray CheckedReader::bytes(int64_t offset, int64_t n) {
    QByteArray out;
    if (!source_.readExact(offset, n, out))
        fail(offset);
    return out;
}

uint8_t CheckedReader::u8(int64_t offset) {
    return value(offset, &ByteSource::readU8);
}
uint16_t CheckedReader::le16(int64_t offset) {
    return value(offset, &ByteSource::readLE16);
}
uint32_t CheckedReader::le32(int64_t offset) {
    return value(offset, &ByteSource::readLE32);
}
uint64_t CheckedReader::le64(int64_t offset) {
    return value(offset, &ByteSource::readLE64);
}
uint16_t CheckedReader::be16(int64_t offset) {
    return value(offset, &ByteSource::readBE16);
}
uint32_t CheckedReader::be32(int64_t offset) {
    return value(offset, &ByteSource::readBE32);
}

QString CheckedReader::code(int64_t offset, int64_t n) {
    const QByteArray raw = bytes(offset, n);
    const qsizetype zero = raw.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? raw : raw.left(zero));
}

QByteArray MemoryByteSource::readAt(int64_t offset, int64_t n) {
    const int64_t total = bytes_.size();
    if (offset < 0 || n <= 0 || offset >= total)
        return {};
    if (n > total - offset)
        n = total - offset;
    return bytes_.mid(offset, n);
}

FileByteSource::FileByteSource(const QString& path) : file_(path) {
    if (file_.open(QIODevice::ReadOnly))
        size_ = file_.size();
}

bool FileByteSource::loadBlock(int64_t blockStart) {
    if (blockStart == blockStart_)
        return true;
    if (!file_.seek(blockStart))
        return false;
    block_ = file_.read(kBlockSize);
    blockStart_ = blockStart;
    return true;
}

QByteArray FileByteSource::readAt(int64_t offset, int64_t n) {
    if (!file_.isOpen() || offset < 0 || n <= 0 || offset >= size_)
        return {};
    if (n > size_ - offset)
        n = size_ - offset;
    // Large reads go straight to the file; small ones come from the cached block.
    if (n > kBlockSize / 2) {
        if (!file_.seek(offset))
            return {};
        return file_.read(n);
    }
    QByteArray out;
    out.reserve(n);
    while (n > 0) {
        const int64_t start = offset - offset % kBlockSize;
        if (!loadBlock(start))
            break;
        const int64_t inBlock = offset - start;
        if (inBlock >= block_.size())
            break;
        const int64_t take = std::min<int64_t>(n, block_.size() - inBlock);
        out.append(block_.constData() + inBlock, take);
        offset += take;
        n -= take;
    }
    return out;
}

} // namespace vantrel
