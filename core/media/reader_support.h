#pragma once

#include "core/media/media_read_context.h"

#include <cstdint>

namespace vantrel {

// Long byte scans let the host's event loop run, but not at every byte: once per this many positions.
constexpr int64_t kYieldEvery = 4096;

// Lets the host run every kYieldEvery calls; true when the user has asked to stop.
class ScanPacer {
public:
    explicit ScanPacer(MediaReadContext& ctx) : ctx_(ctx) {}
    bool stopAfterStep() {
        if (++count_ % kYieldEvery == 1) {
            ctx_.host.yield();
            // A stop arrives while the host runs (or from another thread, through the token): it is read
            // there, not at every byte.
            stopped_ = ctx_.stopped();
        }
        return stopped_;
    }

private:
    MediaReadContext& ctx_;
    int64_t count_ = 0;
    bool stopped_ = false;
};

} // namespace vantrel
