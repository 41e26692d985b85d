#include "ipc/relay_session.h"

#include "core/util/error.h"
#include "core/util/log_categories.h"
#include "ipc/wire_folder.h"
#include "ipc/wire_socket.h"

namespace vantrel::ipc {

namespace {

constexpr int kRescanMs = 250;
// After the last reply, how long the relay stays for identities that a target sends only after
// answering its query (the protocol does not fix that order).
constexpr int kQuietMs = 250;

} // namespace

RelaySession::RelaySession(QString targetName, QString listText, QObject* parent)
    : QObject(parent), targetName_(std::move(targetName)), listText_(std::move(listText)),
      server_(new WireServer(this)) {
    server_->setHandler([this](WireRequest& request) { return handle(request); });
    rescan_.setInterval(kRescanMs);
    connect(&rescan_, &QTimer::timeout, this, &RelaySession::scan);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &RelaySession::giveUp);
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        quietPassed_ = true;
        checkDone();
    });
}

RelaySession::~RelaySession() = default;

void RelaySession::start() {
    if (!IsValidSocketName(targetName_)) {
        end(NotResponding);
        return;
    }
    if (listText_.toUtf8().size() > qsizetype(kMaxFrameData)) {
        end(BadAddFile); // no target would accept a message this long
        return;
    }
    try {
        if (runtimeFolder_.isEmpty())
            runtimeFolder_ = DefaultRuntimeFolder();
    } catch (const Error&) {
        end(NotResponding);
        return;
    }
    if (!server_->listen(SocketPath(runtimeFolder_, QLatin1String(kRelaySocketName), OwnHandle()))) {
        end(NotResponding);
        return;
    }
    deadline_.start(identityWaitMs_);
    // A target that has just taken its mutex may not listen yet: look again until one answers.
    rescan_.start();
    scan();
}

void RelaySession::scan() {
    if (ended_)
        return;
    WireMessage query;
    query.msg = kMsgRegistered;
    query.wParam = kQueryIdentity;
    query.lParam = OwnHandle();
    for (const qint64 handle : LiveSocketHandles(runtimeFolder_, targetName_)) {
        if (queried_.contains(handle))
            continue;
        queried_.insert(handle);
        auto* call = new WireCall(SocketPath(runtimeFolder_, targetName_, handle), query,
                                  WireCall::Mode::AwaitReply, this);
        queries_ << call;
        connect(call, &WireCall::finished, this, [this, call](std::optional<qint64>) {
            queries_.removeOne(call);
            call->deleteLater();
            checkDone();
        });
    }
}

std::optional<qint64> RelaySession::handle(WireRequest& request) {
    WireMessage& message = request.message();
    if (ended_ || CopyDataKind(message) != kKindIdentity)
        return 0;
    const TMsgIdent identity = ParseIdentityText(CopyDataText(message));
    ++identities_;
    rescan_.stop();
    quiet_.stop();
    quietPassed_ = false;
    if (identity.Handle <= 0) {
        note(NotResponding);
    } else if (!answered_.contains(identity.Handle)) {
        answered_.insert(identity.Handle);
        ++sendsOpen_;
        // Let the target's own send return before the list goes to it.
        QMetaObject::invokeMethod(
            this, [this, handle = qint64(identity.Handle)] { sendList(handle); }, Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(this, &RelaySession::checkDone, Qt::QueuedConnection);
    return 0;
}

void RelaySession::sendList(qint64 handle) {
    WireCall* call = SendCopyData(listText_, kKindFileList, SocketPath(runtimeFolder_, targetName_, handle),
                                  OwnHandle(), WireCall::Mode::AwaitReply, this);
    connect(call, &WireCall::finished, this, [this, call](std::optional<qint64> reply) {
        --sendsOpen_;
        if (!reply)
            note(NotResponding);
        else if (*reply != 0)
            note(BadAddFile);
        call->deleteLater();
        checkDone();
    });
}

void RelaySession::note(Outcome outcome) {
    if (outcome == BadAddFile)
        anyBad_ = true;
    else if (outcome == NotResponding)
        anyLost_ = true;
}

void RelaySession::giveUp() {
    deadlinePassed_ = true;
    rescan_.stop();
    for (WireCall* call : QList<WireCall*>(queries_))
        call->abort();
    if (identities_ == 0)
        end(NotResponding);
    else
        checkDone();
}

void RelaySession::checkDone() {
    if (ended_ || (identities_ == 0 && !deadlinePassed_))
        return;
    if (sendsOpen_ > 0)
        return;
    if (!deadlinePassed_) {
        // Identities already on their way are served before the relay ends.
        bool accepted = false;
        while (server_->acceptWaiting())
            accepted = true;
        if (accepted || !queries_.isEmpty() || server_->receivingCount() > 0)
            return;
        if (!quietPassed_) {
            if (!quiet_.isActive())
                quiet_.start();
            return;
        }
    }
    end(anyBad_ ? BadAddFile : anyLost_ || identities_ == 0 ? NotResponding : Delivered);
}

void RelaySession::end(Outcome outcome) {
    if (ended_)
        return;
    ended_ = true;
    qCInfo(lcIpc) << "hand-over ended with outcome" << int(outcome);
    rescan_.stop();
    deadline_.stop();
    quiet_.stop();
    for (WireCall* call : QList<WireCall*>(queries_))
        call->abort();
    server_->close();
    // Reported from the event loop, so that a caller connecting after start() still hears it.
    QMetaObject::invokeMethod(
        this, [this, outcome] { emit finished(outcome); }, Qt::QueuedConnection);
}

} // namespace vantrel::ipc
