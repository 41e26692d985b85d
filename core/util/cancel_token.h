#pragma once

#include <atomic>
#include <memory>

namespace vantrel {

// A stop request that any thread may raise and any thread may poll. Copies share one state, so the copy a
// worker keeps sees the STOP the window raises on its own copy.
class CancelToken {
public:
    CancelToken() : state_(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { state_->store(true, std::memory_order_release); }
    bool isCancelled() const { return state_->load(std::memory_order_acquire); }

    friend bool operator==(const CancelToken& a, const CancelToken& b) { return a.state_ == b.state_; }

private:
    std::shared_ptr<std::atomic<bool>> state_;
};

} // namespace vantrel
