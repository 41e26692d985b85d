#pragma once

#include <QList>
#include <QString>

// Where the programs' sockets live: <runtime>/<name>.<handle>, the handle being the owner's process id.
namespace vantrel::ipc {

// The user's checked runtime folder (RuntimeFolder); throws PlatformError when it is unsafe.
QString DefaultRuntimeFolder();

// This process's window handle.
qint64 OwnHandle();

// A name may be a socket name: one path segment (the same rule as a mutex name).
bool IsValidSocketName(const QString& name);

QString SocketPath(const QString& runtimeFolder, const QString& name, qint64 handle);

// The process exists (perhaps under another user).
bool ProcessRuns(qint64 pid);

// The handles of the sockets of a name whose process still runs, in ascending order. A socket whose
// process is gone is stale and is removed; entries that are not sockets are left alone.
QList<qint64> LiveSocketHandles(const QString& runtimeFolder, const QString& name);

} // namespace vantrel::ipc
