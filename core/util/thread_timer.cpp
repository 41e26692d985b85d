#include "core/util/thread_timer.h"

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vantrel {

namespace {

// What the worker and the owner share. It outlives the timer while a queued tick may still refer to it.
struct SharedState {
    std::mutex mutex;
    std::condition_variable wake;
    unsigned interval = 1000;
    bool running = false; // the worker waits for intervals (otherwise it is paused)
    bool quit = false;    // the timer is being destroyed
    uint64_t epoch = 0;   // changes at every enable/disable, ending the wait in progress
    bool tickPending = false;
};

} // namespace

struct TDravikTimer::Impl {
    std::shared_ptr<SharedState> state = std::make_shared<SharedState>();
    QThread* worker = nullptr;
    bool enabled = false;
    bool allowZero = false;
    QThread::Priority priority = QThread::NormalPriority;

    void Run(TDravikTimer* owner);
};

// The owner outlives this loop: its destructor ends the loop and joins the worker first.
void TDravikTimer::Impl::Run(TDravikTimer* owner) {
    const std::shared_ptr<SharedState> s = state;
    std::unique_lock lock(s->mutex);
    while (!s->quit) {
        if (!s->running) {
            s->wake.wait(lock, [&] { return s->quit || s->running; });
            continue;
        }
        const uint64_t epoch = s->epoch;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(s->interval);
        if (s->wake.wait_until(lock, deadline, [&] { return s->quit || s->epoch != epoch; }))
            continue; // woken, not timed out: start a fresh wait (or stop)

        s->tickPending = true;
        lock.unlock();
        // The tick runs on the owner's thread; posted to the owner, it is dropped if the owner goes first.
        QMetaObject::invokeMethod(
            owner,
            [s, owner, epoch] {
                {
                    std::lock_guard guard(s->mutex);
                    if (s->quit || s->epoch != epoch) {
                        // Disabled or re-enabled since the interval ran out: this tick is stale.
                        s->tickPending = false;
                        s->wake.notify_all();
                        return;
                    }
                }
                owner->Tick(); // the event reached the owner, so the owner is alive here
                std::lock_guard guard(s->mutex);
                s->tickPending = false;
                s->wake.notify_all();
            },
            Qt::QueuedConnection);
        lock.lock();
        // Wait for the tick to be done, as a synchronised call would; the destructor cancels this wait.
        s->wake.wait(lock, [&] { return s->quit || !s->tickPending; });
    }
}

TDravikTimer::TDravikTimer(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {
    Impl* impl = d.get();
    d->worker = QThread::create([impl, this] { impl->Run(this); });
    d->worker->setObjectName(QStringLiteral("TDravikTimer"));
    d->worker->start(d->priority);
}

TDravikTimer::~TDravikTimer() {
    d->enabled = false;
    {
        std::lock_guard guard(d->state->mutex);
        d->state->quit = true;
        d->state->running = false;
        ++d->state->epoch;
    }
    d->state->wake.notify_all();
    d->worker->wait();
    delete d->worker;
}

void TDravikTimer::Tick() {
    if (!d->enabled)
        return;
    QPointer<TDravikTimer> self(this);
    if (OnTimer) {
        try {
            OnTimer(this);
        } catch (...) {
            // A failing handler must not stop the timer or reach the event loop.
        }
    }
    if (self && d->enabled)
        Q_EMIT timeout();
}

bool TDravikTimer::AllowZero() const {
    return d->allowZero;
}

void TDravikTimer::setAllowZero(bool allow) {
    d->allowZero = allow;
}

bool TDravikTimer::Enabled() const {
    return d->enabled;
}

void TDravikTimer::setEnabled(bool enabled) {
    if (enabled == d->enabled)
        return;
    d->enabled = enabled;
    {
        std::lock_guard guard(d->state->mutex);
        ++d->state->epoch;
        d->state->running = enabled && (d->state->interval != 0 || d->allowZero);
    }
    d->state->wake.notify_all();
}

unsigned TDravikTimer::Interval() const {
    std::lock_guard guard(d->state->mutex);
    return d->state->interval;
}

void TDravikTimer::setInterval(unsigned milliseconds) {
    if (milliseconds == Interval())
        return;
    const bool wasEnabled = d->enabled;
    setEnabled(false);
    {
        std::lock_guard guard(d->state->mutex);
        d->state->interval = milliseconds;
    }
    setEnabled(wasEnabled);
}

QThread::Priority TDravikTimer::Priority() const {
    return d->priority;
}

void TDravikTimer::setPriority(QThread::Priority priority) {
    d->priority = priority;
    if (d->worker->isRunning())
        d->worker->setPriority(priority);
}

} // namespace vantrel
