#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// Runs the built vantrel-cli as a real process and keeps what it said.
namespace vantrel::test {

struct CliRun {
    int exitCode = -1; // -1: it crashed or did not finish in time
    QByteArray out;
    QByteArray err;

    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

struct CliOptions {
    // The messages follow the locale: the runs are in an English one unless a test asks for another,
    // whatever the locale the test itself was started in.
    explicit CliOptions(QString workDir = QString(), QString locale = QStringLiteral("C.UTF-8"))
        : workDir(std::move(workDir)), locale(std::move(locale)) {}

    QString workDir; // empty: the test's own
    QString locale;
    std::function<void()> inChild; // runs in the child before the program starts (limits)
    std::function<void(QProcessEnvironment&)> environment; // changes the child's environment
    int timeoutMs = 60000;
};

inline CliRun RunCli(const QStringList& args, const CliOptions& options = CliOptions()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LC_ALL"), options.locale);
    if (options.environment)
        options.environment(env);
    p.setProcessEnvironment(env);
    if (!options.workDir.isEmpty())
        p.setWorkingDirectory(options.workDir);
    if (options.inChild)
        p.setChildProcessModifier(options.inChild);
    p.start(QStringLiteral(VANTREL_BIN_DIR "/vantrel-cli"), args);
    CliRun r;
    if (!p.waitForFinished(options.timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace vantrel::test
