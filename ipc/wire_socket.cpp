#include "ipc/wire_socket.h"

#include "core/util/log_categories.h"

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantrel::ipc {

// ---- WireRequest ----

namespace {

// What a connection reads from its socket at a time: Qt buffers no more than this for it, so a frame's
// bytes are held once, in the buffer its header has paid for.
constexpr qint64 kReadChunk = 64 * 1024;

} // namespace

WireRequest::WireRequest(QLocalSocket* socket, WireServer* server)
    : QObject(server), socket_(socket), server_(server) {
    socket_->setParent(this);
    socket_->setReadBufferSize(kReadChunk);
    ++server_->connections_;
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
    while (state_ == State::Receiving && socket_->bytesAvailable() > 0) {
        if (charged_ == 0 && buffer_.size() >= kFrameHeaderSize) {
            // The header says how much is coming: the frame takes its room from the budget now, or is
            // dropped (a frame over the cap is refused by the parse below without taking any).
            const quint32 length = qFromLittleEndian<quint32>(buffer_.constData() + kFrameHeaderSize - 4);
            if (length <= kMaxFrameData) {
                const qint64 frame = kFrameHeaderSize + qint64(length);
                if (!server_->charge(frame)) {
                    finish();
                    return;
                }
                charged_ = frame;
                buffer_.reserve(frame);
            }
        }
        const qint64 wanted =
            charged_ > 0 ? std::max<qint64>(charged_ - buffer_.size(), 1) : kFrameHeaderSize - buffer_.size();
        buffer_ += socket_->read(std::max<qint64>(wanted, 1));
        const FrameParse parse = ParseFrame(buffer_);
        if (parse.status == FrameStatus::Incomplete)
            continue;
        if (parse.status == FrameStatus::Invalid || socket_->bytesAvailable() > 0) {
            finish(); // malformed, or bytes beyond the one message a connection carries
            return;
        }
        message_ = parse.message;
        buffer_ = QByteArray();
        state_ = State::Handling;
        receiveTimer_.stop();
        emit messageReady();
        return;
    }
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
    buffer_ = QByteArray();
    message_.data = QByteArray();
    server_->release(charged_);
    charged_ = 0;
    --server_->connections_;
    if (busy_ == 0)
        deleteLater();
}

// ---- WireServer ----

WireServer::WireServer(QObject* parent) : QObject(parent) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (notifier_)
            notifier_->setEnabled(true);
        acceptAll();
    });
}

WireServer::~WireServer() {
    close();
}

bool WireServer::listen(const QString& path) {
    close();
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || size_t(native.size()) >= sizeof address.sun_path) {
        error_ = QStringLiteral("%1: the socket path is too long").arg(path);
        return false;
    }
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error_ = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    ::unlink(native.constData()); // a leftover of ours: the path carries our own pid
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(native.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        error_ = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    path_ = path;
    error_.clear();
    notifier_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &WireServer::acceptAll);
    return true;
}

void WireServer::close() {
    if (listenFd_ < 0)
        return;
    retry_.stop();
    delete notifier_;
    notifier_ = nullptr;
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(QFile::encodeName(path_).constData());
}

bool WireServer::isListening() const {
    return listenFd_ >= 0;
}

bool WireServer::acceptWaiting() {
    if (listenFd_ < 0 || retry_.isActive())
        return false;
    pollfd waiting{listenFd_, POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0 && acceptOne();
}

int WireServer::receivingCount() const {
    int count = 0;
    for (const WireRequest* request : findChildren<WireRequest*>(Qt::FindDirectChildrenOnly))
        count += request->isReceiving() ? 1 : 0;
    return count;
}

int WireServer::connectionCount() const {
    return connections_;
}

void WireServer::acceptAll() {
    while (acceptOne()) {
    }
}

bool WireServer::acceptOne() {
    if (listenFd_ < 0)
        return false;
    int fd = -1;
    do {
        fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (fd < 0 && (errno == EINTR || errno == ECONNABORTED));
    if (fd < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            // Out of descriptors (or memory): the connection stays queued and is taken once some
            // have been given back. Giving up the socket instead would end the hand-over for good.
            qCInfo(lcIpc) << "accepting a connection failed:" << std::strerror(errno) << "- retrying";
            notifier_->setEnabled(false);
            retry_.start(kAcceptRetryMs);
        }
        return false;
    }
    if (connections_ >= kMaxConnections) {
        ::close(fd); // refused at once: the sender learns it now, not after the receive time
        qCInfo(lcIpc) << "connection refused: already" << connections_ << "open";
        return true;
    }
    auto* socket = new QLocalSocket;
    if (!socket->setSocketDescriptor(qintptr(fd), QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        delete socket;
        ::close(fd);
        return true;
    }
    qCDebug(lcIpc) << "connection accepted";
    auto* request = new WireRequest(socket, this);
    connect(request, &WireRequest::messageReady, this, [this, request] { dispatch(request); });
    return true;
}

bool WireServer::charge(qint64 bytes) {
    if (buffered_ + bytes > budget_)
        return false;
    buffered_ += bytes;
    return true;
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
