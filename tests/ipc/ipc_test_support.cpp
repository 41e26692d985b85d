#include "ipc_test_support.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace ipc_test {

QString runToEnd(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(program, arguments);
    if (!finished.wait(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("<timeout>");
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

Background::Background(const QString& program, const QStringList& arguments)
    : process_(std::make_unique<QProcess>()) {
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(program, arguments);
    if (!process_->waitForStarted(10000))
        return;
    QByteArray out;
    while (!out.contains("ready") && process_->state() == QProcess::Running &&
           process_->waitForReadyRead(20000))
        out += process_->readAllStandardOutput();
    ready_ = out.contains("ready");
}

Background::~Background() {
    kill();
}

void Background::kill() {
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(10000);
    }
}

} // namespace ipc_test
