#include "core/platform/process_launcher.h"

#include <QFileInfo>
#include <QProcess>

namespace vantrel {

ProcessLauncher::Result ProcessLauncher::startDetached(const QString& program, const QStringList& arguments,
                                                       const QString& workingFolder) {
    Result result;
    if (program.isEmpty()) {
        result.error = QStringLiteral("No program to start");
        return result;
    }
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        result.error = QStringLiteral("%1 is not an executable file").arg(program);
        return result;
    }
    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // The started program does not share the starter's standard streams: when they are a pipe that closes
    // once the starter has ended, the program's next diagnostic would kill it with SIGPIPE.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    result.started = process.startDetached(&result.pid);
    if (!result.started)
        result.error = process.errorString();
    return result;
}

} // namespace vantrel
