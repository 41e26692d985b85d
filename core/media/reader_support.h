#pragma once

#include "core/media/media_read_context.h"
#include "core/util/error.h"

#include <cstdint>

namespace vantrel {

// A header that is cut short or a file that cannot be read ends a reader; the component catches it.
class MediaReadError : public Error {
public:
    using Error::Error;
};

// Long byte scans let the host's event loop run, but not at every byte: once per this many positions.
constexpr int64_t kYieldEvery = 4096;

// Lets the host run every kYieldEvery calls; true when the user has asked to stop.
class ScanPacer {
public:
    explicit ScanPacer(MediaReadContext& ctx) : ctx_(ctx) {}
    bool stopAfterStep() {
        if (++count_ % kYieldEvery == 1) {
            ctx_.host.yield();
        }
        return ctx_.stopped();
    }

private:
    MediaReadContext& ctx_;
    int64_t count_ = 0;
};

// Readers of fixed positions: the bytes or a MediaReadError.
inline QByteArray requireBytes(ByteSource& src, int64_t offset, int64_t n) {
    QByteArray out;
    if (!src.readExact(offset, n, out))
        throw MediaReadError(QStringLiteral("unexpected end of file at %1").arg(offset));
    return out;
}

} // namespace vantrel
