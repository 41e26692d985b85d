#pragma once

#include "apps/ferrolin/relay_request.h"

#include <QStringList>
#include <QWidget>

#include <functional>

namespace vantrel::relay {

// The relay's only window: a small borderless "Wait..." box shown while the list is handed over.
// On its first showing it does the work once, then closes itself, which ends the program.
class TfmFerrolin : public QWidget {
    Q_OBJECT

public:
    // How the work ended; the process exit code is 0 whatever the outcome.
    enum Outcome { Delivered = 0, BadAddFile = 1, NotResponding = 2 };

    // Hands the list to a running target and returns its outcome; supplied by the local transport.
    using HandOver = std::function<Outcome(const RelayRequest&)>;

    explicit TfmFerrolin(QStringList arguments, QWidget* parent = nullptr);

    void setHandOver(HandOver handOver) { handOver_ = std::move(handOver); }

signals:
    // Emitted once the work is over, before the window closes (after any message was dismissed).
    void finished(int outcome, bool hadRequest);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void work();
    void startTarget(const RelayRequest& request);
    void finish(Outcome outcome);

    QStringList arguments_;
    HandOver handOver_;
    bool started_ = false;
};

} // namespace vantrel::relay
