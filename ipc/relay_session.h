#pragma once

#include "ipc/copy_data.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

namespace vantrel::ipc {

class WireCall;
class WireRequest;
class WireServer;

// The relay's side of the hand-over to a target that runs: ask every live socket of the target's name
// for its identity, send the list to each target that answers, and report how it went. The relay
// keeps serving identities while it waits for a target to take its list, so two running targets both
// receive it; it ends once every target that answered has replied, no query is open and no identity
// has come for a short while.
class RelaySession : public QObject {
    Q_OBJECT

public:
    enum Outcome { Delivered = 0, BadAddFile = 1, NotResponding = 2 };

    RelaySession(QString targetName, QString listText, QObject* parent = nullptr);
    ~RelaySession() override;

    // The folder of the sockets; the user's runtime folder when not set.
    void setRuntimeFolder(const QString& folder) { runtimeFolder_ = folder; }
    // How long to wait for a first identity before giving up with NotResponding.
    void setIdentityWait(int milliseconds) { identityWaitMs_ = milliseconds; }

    void start();

    static constexpr int kDefaultIdentityWaitMs = 10000;

signals:
    // Once: Delivered when every target took the list; BadAddFile when one refused it (or the list is
    // too long to send); NotResponding when no target answered, an identity had no window or a
    // target went away before replying.
    void finished(int outcome);

private:
    void scan();
    std::optional<qint64> handle(WireRequest& request);
    void sendList(qint64 handle);
    void note(Outcome outcome);
    void giveUp();
    void checkDone();
    void end(Outcome outcome);

    QString targetName_;
    QString listText_;
    QString runtimeFolder_;
    int identityWaitMs_ = kDefaultIdentityWaitMs;
    WireServer* server_;
    QTimer rescan_;
    QTimer deadline_;
    QTimer quiet_;
    QSet<qint64> queried_;
    QSet<qint64> answered_;
    QList<WireCall*> queries_;
    int sendsOpen_ = 0;
    int identities_ = 0;
    bool deadlinePassed_ = false;
    bool quietPassed_ = false;
    bool ended_ = false;
    bool anyBad_ = false;
    bool anyLost_ = false;
};

} // namespace vantrel::ipc
