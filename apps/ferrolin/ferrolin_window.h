#pragma once

#include "apps/ferrolin/relay_request.h"
#include "ipc/relay_session.h"

#include <QStringList>
#include <QWidget>

namespace vantrel::relay {

// The relay's only window: a small borderless "Wait..." box shown while the list is handed over.
// On its first showing it does the work once, then closes itself, which ends the program.
class TfmFerrolin : public QWidget {
    Q_OBJECT

public:
    // How the work ended; the process exit code is 0 whatever the outcome.
    enum Outcome {
        Delivered = ipc::RelaySession::Delivered,
        BadAddFile = ipc::RelaySession::BadAddFile,
        NotResponding = ipc::RelaySession::NotResponding
    };

    explicit TfmFerrolin(QStringList arguments, QWidget* parent = nullptr);

    // How long a running target may take to say who it is (10 seconds unless set).
    void setIdentityWait(int milliseconds) { identityWaitMs_ = milliseconds; }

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
    int identityWaitMs_ = ipc::RelaySession::kDefaultIdentityWaitMs;
    bool started_ = false;
};

} // namespace vantrel::relay
