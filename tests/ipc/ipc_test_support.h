#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Processes the transport tests talk to: the foreign peer (written from the protocol description
// alone) and our own test target.
namespace ipc_test {

inline const QString kRawPeer = QStringLiteral(IPC_RAW_PEER);
inline const QString kTestTarget = QStringLiteral(IPC_TEST_TARGET);

// Runs a program to its end while this thread's event loop keeps running; returns its standard output
// ("<timeout>" when it did not end in time).
QString runToEnd(const QString& program, const QStringList& arguments, int timeoutMs = 30000);

// A program that runs in the background until it has printed "ready", and is killed when this goes.
class Background {
public:
    Background(const QString& program, const QStringList& arguments);
    ~Background();
    bool isReady() const { return ready_; }
    qint64 pid() const { return process_->processId(); }
    void kill();

private:
    std::unique_ptr<QProcess> process_;
    bool ready_ = false;
};

} // namespace ipc_test
