#pragma once

#include "core/util/error.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>

namespace vantrel {

// One bounds-checked cursor for every header read. readAt never reads past the end, never overflows
// and reports short reads by the size of what it returns.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t size() const = 0;
    // Up to n bytes from offset; fewer (or none) near or past the end.
    virtual QByteArray readAt(int64_t offset, int64_t n) = 0;

    // Exactly n bytes, or false (out untouched beyond what was read) when the file is shorter.
    bool readExact(int64_t offset, int64_t n, QByteArray& out);
    // Little- and big-endian integers; false when the bytes are not all there.
    bool readU8(int64_t offset, uint8_t& v);
    bool readLE16(int64_t offset, uint16_t& v);
    bool readLE32(int64_t offset, uint32_t& v);
    bool readLE64(int64_t offset, uint64_t& v);
    bool readBE16(int64_t offset, uint16_t& v);
    bool readBE32(int64_t offset, uint32_t& v);
};

// Bytes held in memory (tests, fuzzing).
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(QByteArray bytes) : bytes_(std::move(bytes)) {}
    int64_t size() const override { return bytes_.size(); }
    QByteArray readAt(int64_t offset, int64_t n) override;

private:
    QByteArray bytes_;
};

// A file read in aligned blocks through a small cache, so byte-by-byte scans cost no system call each.
class FileByteSource final : public ByteSource {
public:
    static constexpr int64_t kBlockSize = 64 * 1024;

    // Opens read-only; isOpen() tells whether that worked.
    explicit FileByteSource(const QString& path);
    bool isOpen() const { return file_.isOpen(); }
    int64_t size() const override { return size_; }
    QByteArray readAt(int64_t offset, int64_t n) override;

private:
    bool loadBlock(int64_t blockStart);

    QFile file_;
    int64_t size_ = 0;
    int64_t blockStart_ = -1;
    QByteArray block_;
};

// A header that is cut short or a file that cannot be read ends a reader; the component catches it.
class MediaReadError : public Error {
public:
    using Error::Error;
};

// Typed reads at fixed positions for the header fields a reader names: each gives the value or throws
// MediaReadError, so a reader never goes on with a field the file does not hold.
class CheckedReader {
public:
    // container names the file kind in the error text ("AVI", "Ogg" ...).
    CheckedReader(ByteSource& source, const char* container) : source_(source), container_(container) {}

    ByteSource& source() const { return source_; }
    int64_t size() const { return source_.size(); }

    QByteArray bytes(int64_t offset, int64_t n);
    uint8_t u8(int64_t offset);
    uint16_t le16(int64_t offset);
    uint32_t le32(int64_t offset);
    uint64_t le64(int64_t offset);
    uint16_t be16(int64_t offset);
    uint32_t be32(int64_t offset);
    // A four-character (or n-character) code; it ends at its first zero byte.
    QString code(int64_t offset, int64_t n = 4);

    [[noreturn]] void fail(int64_t offset) const;

private:
    template <typename T> T value(int64_t offset, bool (ByteSource::*read)(int64_t, T&)) {
        T v = 0;
        if (!(source_.*read)(offset, v))
            fail(offset);
        return v;
    }

    ByteSource& source_;
    const char* container_;
};

} // namespace vantrel
