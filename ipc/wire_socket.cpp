#include "ipc/wire_socket.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace vantrel::ipc {

// ---- WireRequest ----

WireRequest::WireRequest(QLocalSocket* socket, QObject* parent) : QObject(parent), socket_(socket) {
    socket_->setParent(this);
    receiveTimer_.setSingleShot(true);
    connect(&receiveTimer_, &QTimer::timeout, this, &WireRequest::finish);
    connect(socket_, &QLocalSocket::readyRead, this, &WireRequest::receive);
    connect(socket_, &QLocalSocket::disconnected, this, &WireRequest::peerClosed);
    receiveTimer_.start(WireServer::kReceiveTimeoutMs);
    // Bytes that came with the connection are read as soon as the loop runs.
    QMetaObject::invokeMethod(this, &WireRequest::receive, Qt::QueuedConnection);
}

void WireRequest::receive() {
    if (state_ != State::Receiving) {
        socket_->readAll(); // nothing more belongs to this connection
        return;
    }
    buffer_ += socket_->readAll();
    const FrameParse parse = ParseFrame(buffer_);
    if (parse.status == FrameStatus::Incomplete)
        return;
    if (parse.status == FrameStatus::Invalid) {
        finish();
        return;
    }
    message_ = parse.message;
    buffer_.clear();
    state_ = State::Handling;
    receiveTimer_.stop();
    emit messageReady();
}

void WireRequest::peerClosed() {
    if (state_ == State::Receiving) {
        receive(); // a sender that does not wait for the reply closes right after its message
        if (state_ == State::Receiving)
            finish(); // cut short
        return;
    }
    if (state_ == State::Replying)
        finish();
    // While Handling, the reply will find the connection closed and end it then.
}

void WireRequest::reply(qint64 result) {
    if (state_ != State::Handling)
        return;
    state_ = State::Replying;
    if (socket_->state() != QLocalSocket::ConnectedState) {
        finish();
        return;
    }
    socket_->write(EncodeReply(result));
    socket_->disconnectFromServer(); // after the reply has been written
    if (socket_->state() == QLocalSocket::UnconnectedState)
        finish();
}

void WireRequest::finish() {
    if (state_ == State::Done)
        return;
    state_ = State::Done;
    receiveTimer_.stop();
    socket_->abort();
    if (busy_ == 0)
        deleteLater();
}

// ---- WireServer ----

WireServer::WireServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &WireServer::acceptAll);
}

WireServer::~WireServer() {
    close();
}

bool WireServer::listen(const QString& path) {
    close();
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        error_ = server_->errorString();
        return false;
    }
    path_ = path;
    error_.clear();
    return true;
}

void WireServer::close() {
    if (server_->isListening())
        server_->close(); // removes the socket file
}

bool WireServer::isListening() const {
    return server_->isListening();
}

bool WireServer::acceptWaiting() {
    return server_->isListening() && server_->waitForNewConnection(0);
}

int WireServer::receivingCount() const {
    int count = 0;
    for (const WireRequest* request : findChildren<WireRequest*>(Qt::FindDirectChildrenOnly))
        count += request->isReceiving() ? 1 : 0;
    return count;
}

void WireServer::acceptAll() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto* request = new WireRequest(socket, this);
        connect(request, &WireRequest::messageReady, this, [this, request] { dispatch(request); });
    }
}

void WireServer::dispatch(WireRequest* request) {
    std::optional<qint64> result = 1;
    ++request->busy_;
    try {
        result = handler_ ? handler_(*request) : std::optional<qint64>(0);
    } catch (...) {
        result = 1; // not taken; nothing may escape into the event loop
    }
    --request->busy_;
    if (result)
        request->reply(*result);
    else if (request->state_ == WireRequest::State::Done && request->busy_ == 0)
        request->deleteLater();
}

// ---- WireCall ----

WireCall::WireCall(const QString& path, const WireMessage& message, Mode mode, QObject* parent)
    : QObject(parent), socket_(new QLocalSocket(this)), path_(path), frame_(EncodeFrame(message)),
      mode_(mode) {
    connect(socket_, &QLocalSocket::connected, this, [this] { socket_->write(frame_); });
    connect(socket_, &QLocalSocket::bytesWritten, this, &WireCall::written);
    connect(socket_, &QLocalSocket::readyRead, this, &WireCall::received);
    // A receiver may reply and close at once: what it wrote is read before the closing counts.
    const auto closed = [this] {
        if (!done_ && socket_->bytesAvailable() > 0)
            received();
        finish(std::nullopt);
    };
    connect(socket_, &QLocalSocket::disconnected, this, closed);
    connect(socket_, &QLocalSocket::errorOccurred, this, closed);
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, &WireCall::abort);
    QMetaObject::invokeMethod(this, &WireCall::start, Qt::QueuedConnection);
}

void WireCall::setTimeout(int milliseconds) {
    timeout_.start(milliseconds);
}

void WireCall::start() {
    if (done_)
        return;
    if (frame_.size() > kFrameHeaderSize + qsizetype(kMaxFrameData)) {
        finish(std::nullopt); // the receiver would drop it
        return;
    }
    socket_->connectToServer(path_);
}

void WireCall::written() {
    if (mode_ == Mode::NoReply && socket_->bytesToWrite() == 0) {
        finish(0);
        socket_->disconnectFromServer();
    }
}

void WireCall::received() {
    buffer_ += socket_->readAll();
    if (buffer_.size() >= kReplySize)
        finish(ParseReply(QByteArrayView(buffer_).first(kReplySize)));
}

void WireCall::abort() {
    finish(std::nullopt);
}

void WireCall::finish(std::optional<qint64> reply) {
    if (done_)
        return;
    done_ = true;
    timeout_.stop();
    if (mode_ == Mode::AwaitReply || !reply)
        socket_->abort();
    emit finished(reply);
}

WireCall* SendCopyData(const QString& text, qint64 kind, const QString& targetPath, qint64 senderHandle,
                       WireCall::Mode mode, QObject* parent) {
    return new WireCall(targetPath, CopyDataMessage(text, kind, senderHandle), mode, parent);
}

} // namespace vantrel::ipc
