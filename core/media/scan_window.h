#pragma once

#include "core/media/byte_source.h"

#include <QByteArray>

#include <cstring>
#include <optional>

namespace vantrel {

// The bytes a byte-by-byte search walks over, read in large windows rather than one read per position.
class ScanWindow {
public:
    explicit ScanWindow(ByteSource& src) : src_(src) {}
    // Whether the n bytes at pos equal pattern; nullopt when the file ends before them.
    std::optional<bool> equals(int64_t pos, const char* pattern, int n) {
        if (pos < start_ || pos + n > start_ + buf_.size()) {
            buf_ = src_.readAt(pos, kWindowSize);
            start_ = pos;
        }
        if (pos + n > start_ + buf_.size())
            return std::nullopt;
        return std::memcmp(buf_.constData() + (pos - start_), pattern, size_t(n)) == 0;
    }

private:
    static constexpr int64_t kWindowSize = 16 * 1024;
    ByteSource& src_;
    int64_t start_ = 0;
    QByteArray buf_;
};

} // namespace vantrel
