/*
 * Names and finds per-process sockets in a runtime folder, each at <folder>/<name>.<pid>, built
 * from a single-segment name and a process id. LiveSocketHandles scans the folder for such entries
 * and keeps the sockets whose pid still runs. It unlinks the sockets whose process is gone and
 * leaves other files untouched.
 */
#include "ipc/wire_folder.h"

#include "core/platform/runtime_folder.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::ipc {

QString DefaultRuntimeFolder() {
    return RuntimeFolder::path();
}

// The process id, the same number that ends this process's socket path.
qint64 OwnHandle() {
    return qint64(::getpid());
}

bool IsValidSocketName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString SocketPath(const QString& runtimeFolder, const QString& name, qint64 handle) {
    return QDir(runtimeFolder).filePath(name + QLatin1Char('.') + QString::number(handle));
}

// The range check keeps the cast from producing 0 or a negative pid, which kill() would apply to
// process groups.
bool ProcessRuns(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 only probes; EPERM means the process exists but belongs to another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QList<qint64> LiveSocketHandles(const QString& runtimeFolder, const QString& name) {
    QList<qint64> handles;
    if (!IsValidSocketName(name))
        return handles;
    const QString prefix = name + QLatin1Char('.');
    const QStringList entries = QDir(runtimeFolder).entryList(QDir::System | QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (!entry.startsWith(prefix))
            continue;
        const QString digits = entry.mid(prefix.size());
        bool ok = false;
        const qint64 handle = digits.toLongLong(&ok, 10);
        // The round trip rejects forms such as "x.0042" or "x.+42", so each pid matches exactly
        // one entry name.
        if (!ok || handle <= 0 || digits != QString::number(handle))
            continue;
        const QByteArray path = QFile::encodeName(QDir(runtimeFolder).filePath(entry));
        struct stat info {};
        // lstat does not follow symlinks; anything that is not a socket is skipped and never
        // unlinked.
        if (::lstat(path.constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        if (ProcessRuns(handle))
            handles << handle;
        else
            ::unlink(path.constData());
    }
    // Directory order is arbitrary, so the result is sorted ascending.
    std::sort(handles.begin(), handles.end());
    return handles;
}

} // namespace vantrel::ipc
