/*
 * Serves the running program's end of a local socket at <runtime folder>/<name>.<pid>. listen()
 * checks the name, fills in the runtime folder if none was set, and opens a WireServer there;
 * every complete message then reaches handle() on this thread. An identity query is answered by
 * sending this process's identity to the relay's own socket. Restore messages become
 * restoreRequested(), and copy-data file lists go to the file-list handler, whose return value
 * becomes the reply.
 */
#include "ipc/target_server.h"

#include "core/util/error.h"
#include "core/util/log_categories.h"
#include "ipc/wire_folder.h"
#include "ipc/wire_socket.h"

#include <QCoreApplication>
#include <QPointer>

namespace vantrel::ipc {

TargetServer::TargetServer(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)), server_(new WireServer(this)) {
    // A returned value is replied at once; nullopt keeps the request open until something calls
    // reply() on it later.
    server_->setHandler([this](WireRequest& request) { return handle(request); });
}

TargetServer::~TargetServer() = default;

void TargetServer::setIdentity(const QString& formName, const QString& exeName, const QString& info) {
    formName_ = formName;
    exeName_ = exeName;
    info_ = info;
}

TMsgIdent TargetServer::identity() const {
    TMsgIdent identity;
    identity.Handle = qint32(OwnHandle());
    identity.FormName = formName_;
    // An empty executable name falls back to this program's own path.
    identity.ExeName = exeName_.isEmpty() ? QCoreApplication::applicationFilePath() : exeName_;
    identity.Info = info_;
    return identity;
}

QString TargetServer::socketPath() const {
    // Empty until listen() or setRuntimeFolder() supplies a folder. For example, name "x" and pid
    // 4242 give <folder>/x.4242.
    return runtimeFolder_.isEmpty() ? QString() : SocketPath(runtimeFolder_, name_, OwnHandle());
}

bool TargetServer::listen() {
    // A name that is not a single path segment would place the socket outside the runtime folder.
    if (!IsValidSocketName(name_)) {
        error_ = QStringLiteral("Invalid program name \"%1\"").arg(name_);
        return false;
    }
    // DefaultRuntimeFolder reports an unusable folder by throwing; its message becomes
    // errorString() and no socket is opened.
    try {
        if (runtimeFolder_.isEmpty())
            runtimeFolder_ = DefaultRuntimeFolder();
    } catch (const Error& e) {
        error_ = e.message();
        return false;
    }
    if (!server_->listen(socketPath())) {
        error_ = server_->errorString();
        qCInfo(lcIpc) << "cannot listen:" << error_;
        return false;
    }
    qCInfo(lcIpc) << "listening at" << socketPath();
    // Cleared so that text left by an earlier failed attempt does not linger.
    error_.clear();
    return true;
}

std::optional<qint64> TargetServer::handle(WireRequest& request) {
    WireMessage& message = request.message();
    // The registered message is told apart by wParam; an unknown wParam still gets reply 0.
    if (message.msg == kMsgRegistered) {
        if (message.wParam == kQueryIdentity)
            return answerQuery(request);
        if (message.wParam == kRestore)
            emit restoreRequested();
        return 0;
    }
    if (message.msg == kRestore) {
        emit restoreRequested();
        return 0;
    }
    // CopyDataKind returns -1 for a message that is not copy-data, so such a message falls through
    // to reply 0.
    if (CopyDataKind(message) == kKindFileList) {
        if (!fileListHandler_)
            return 1;
        qCInfo(lcIpc) << "file list received";
        // The handler runs inside the message, and its return value is what the relay receives.
        return fileListHandler_(CopyDataText(message));
    }
    return 0; // any other message or kind: nothing to do
}

std::optional<qint64> TargetServer::answerQuery(WireRequest& request) {
    const qint64 relay = request.message().lParam;
    // A relay handle of 0 or less names no socket, so the query is answered with 0 at once.
    if (relay <= 0)
        return 0;
    // The query is answered once the identity is on its way, so a relay that sees the answer can count
    // on the identity being there; the identity itself is never waited for.
    WireCall* call = SendCopyData(BuildIdentityText(identity()), kKindIdentity,
                                  SocketPath(runtimeFolder_, QLatin1String(kRelaySocketName), relay),
                                  OwnHandle(), WireCall::Mode::NoReply, this);
    call->setTimeout(kIdentitySendTimeoutMs);
    // The request may be gone by the time the send ends; the guard then skips the reply.
    QPointer<WireRequest> pending(&request);
    // finished fires on delivery, failure or timeout alike, so the query is answered with 0 in
    // every case.
    connect(call, &WireCall::finished, this, [call, pending](std::optional<qint64>) {
        if (pending)
            pending->reply(0);
        call->deleteLater();
    });
    return std::nullopt;
}

} // namespace vantrel::ipc
