#pragma once

#include "ipc/copy_data.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vantrel::ipc {

class WireServer;
class WireRequest;

// A running program's side of the hand-over: its socket <runtime>/<name>.<pid> answers the identity
// query of a relay, takes file lists and restore requests. Everything runs on the owner's thread from
// whatever event loop is running, a modal dialog's included, and nothing here waits for another program.
class TargetServer : public QObject {
    Q_OBJECT

public:
    // Takes a received list text and returns the reply: 0 when the list was taken. It runs inside the
    // message, so the relay waits until it returns (it may show dialogs).
    using FileListHandler = std::function<qint64(const QString& listText)>;

    // name: the program's mutex name ("subtitlemutex" for the main program).
    explicit TargetServer(QString name, QObject* parent = nullptr);
    ~TargetServer() override;

    // The folder for the socket; the user's runtime folder when not set.
    void setRuntimeFolder(const QString& folder) { runtimeFolder_ = folder; }
    // Form name, executable and caption sent as identity; the handle is always this process's.
    void setIdentity(const QString& formName, const QString& exeName, const QString& info);
    // Without a handler a list is refused (reply 1).
    void setFileListHandler(FileListHandler handler) { fileListHandler_ = std::move(handler); }

    // False, with errorString(), when the runtime folder is unsafe or the socket cannot be created.
    bool listen();
    const QString& errorString() const { return error_; }
    QString socketPath() const;
    TMsgIdent identity() const;

    // How long an identity may take to reach a relay before it is given up.
    static constexpr int kIdentitySendTimeoutMs = 5000;

signals:
    // A restore request (the registered message with 1124, or message 1124).
    void restoreRequested();

private:
    std::optional<qint64> handle(WireRequest& request);
    std::optional<qint64> answerQuery(WireRequest& request);

    QString name_;
    QString runtimeFolder_;
    QString formName_;
    QString exeName_;
    QString info_;
    FileListHandler fileListHandler_;
    WireServer* server_;
    QString error_;
};

} // namespace vantrel::ipc
