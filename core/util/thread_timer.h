#pragma once

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

// A timer whose ticks come from a worker thread, so it keeps its rhythm while the main thread is busy;
// ticks run on the thread that owns the timer whenever that thread processes its events.
namespace vantrel {

class TDravikTimer : public QObject {
    Q_OBJECT
public:
    explicit TDravikTimer(QObject* parent = nullptr);
    ~TDravikTimer() override;

    bool AllowZero() const;
    void setAllowZero(bool allow);
    bool Enabled() const;
    void setEnabled(bool enabled);
    unsigned Interval() const; // milliseconds
    void setInterval(unsigned milliseconds);
    QThread::Priority Priority() const;
    void setPriority(QThread::Priority priority);

    // Called on the owner's thread at each tick; anything it throws is swallowed.
    std::function<void(TDravikTimer*)> OnTimer;

Q_SIGNALS:
    void timeout(); // emitted at each tick as well, after OnTimer

private:
    void Tick();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vantrel
