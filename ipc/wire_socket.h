#pragma once

#include "ipc/wire_frame.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QLocalSocket;
class QSocketNotifier;

namespace vantrel::ipc {

class WireServer;

// One received message on its connection, waiting for its reply.
class WireRequest : public QObject {
    Q_OBJECT

public:
    WireMessage& message() { return message_; }
    const WireMessage& message() const { return message_; }

    // Writes the reply and closes the connection; later calls do nothing. A sender that already went
    // away simply gets nothing.
    void reply(qint64 result);

    bool isReceiving() const { return state_ == State::Receiving; }

private:
    friend class WireServer;
    enum class State { Receiving, Handling, Replying, Done };

    WireRequest(QLocalSocket* socket, WireServer* server);
    void receive();
    void peerClosed();
    void finish();

signals:
    void messageReady();

private:
    QLocalSocket* socket_;
    WireServer* server_;
    QTimer receiveTimer_;
    QByteArray buffer_;
    qint64 charged_ = 0; // bytes of the server's budget this connection holds
    WireMessage message_;
    State state_ = State::Receiving;
    int busy_ = 0; // inside its handler, which may run nested event loops
};

// Listens on one socket path and hands every well-formed message to a handler on this thread. Each
// connection is served on its own, so a handler that opens a dialog (a nested event loop) does not
// stop other messages from being answered. A frame over the cap, with bytes beyond it, cut short or
// not complete within the receive time is dropped without a reply.
//
// Limits, so that no sender can take the hand-over away: at most kMaxConnections connections are
// served at once (more are closed as soon as they are accepted); the frames being received hold at
// most the buffer budget together (a frame that would go beyond it is dropped when its header says
// so); and a failed accept (no file descriptors left) is retried after a pause — the listening socket
// stays until close().
class WireServer : public QObject {
    Q_OBJECT

public:
    // Returns the reply, or nothing when the handler keeps the request and replies later.
    using Handler = std::function<std::optional<qint64>(WireRequest& request)>;

    explicit WireServer(QObject* parent = nullptr);
    ~WireServer() override; // stops listening and removes the socket file

    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // Listens on path, replacing a leftover socket file of that name (the path carries our own pid).
    bool listen(const QString& path);
    void close();
    bool isListening() const;
    const QString& path() const { return path_; }
    const QString& errorString() const { return error_; }

    // Takes a connection that is already waiting to be accepted, without going through the event loop.
    bool acceptWaiting();
    // Connections whose message has not fully arrived yet.
    int receivingCount() const;
    // Connections accepted and not yet ended.
    int connectionCount() const;

    // The bytes all connections together may hold while their frames arrive.
    void setBufferBudget(qint64 bytes) { budget_ = bytes; }
    qint64 bufferedBytes() const { return buffered_; }

    static constexpr int kReceiveTimeoutMs = 10000;
    static constexpr int kMaxConnections = 64;
    static constexpr qint64 kBufferBudget = 64 * 1024 * 1024;
    static constexpr int kAcceptRetryMs = 200;

private:
    friend class WireRequest;
    void acceptAll();
    // Accepts one waiting connection; false when none waits or the accept failed (then retried later).
    bool acceptOne();
    void dispatch(WireRequest* request);
    bool charge(qint64 bytes);
    void release(qint64 bytes) { buffered_ -= bytes; }

    int listenFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer retry_;
    Handler handler_;
    QString path_;
    QString error_;
    int connections_ = 0;
    qint64 budget_ = kBufferBudget;
    qint64 buffered_ = 0;
};

// Sends one message to a socket path; with AwaitReply it then waits for the reply. The work starts from
// the event loop, so finished() is never emitted before the caller could connect to it.
class WireCall : public QObject {
    Q_OBJECT

public:
    enum class Mode { AwaitReply, NoReply };

    WireCall(const QString& path, const WireMessage& message, Mode mode, QObject* parent = nullptr);

    // Gives up after that long (counted from now); without it the call waits as long as it takes.
    void setTimeout(int milliseconds);
    // Gives up; finished() is emitted (without a reply) unless it was already.
    void abort();
    bool isFinished() const { return done_; }

signals:
    // The reply; for NoReply 0 once the message was written. Nothing when it could not be delivered
    // or the receiver closed without replying.
    void finished(std::optional<qint64> reply);

private:
    void start();
    void written();
    void received();
    void finish(std::optional<qint64> reply);

    QLocalSocket* socket_;
    QString path_;
    QByteArray frame_;
    QByteArray buffer_;
    QTimer timeout_;
    Mode mode_;
    bool done_ = false;
};

// Sends a text as a copy-data message of kind to the socket at targetPath.
WireCall* SendCopyData(const QString& text, qint64 kind, const QString& targetPath, qint64 senderHandle,
                       WireCall::Mode mode, QObject* parent);

} // namespace vantrel::ipc
