#include "core/platform/named_mutex.h"

#include "core/platform/platform_error.h"
#include "core/platform/runtime_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vantrel {

namespace {

void requireName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        throw PlatformError(QStringLiteral("Invalid mutex name \"%1\"").arg(name));
}

QString systemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

int flockRetrying(int fd, int operation) {
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

QString NamedMutex::lockFilePath(const QString& name, const QString& runtimeFolder) {
    requireName(name);
    return QDir(runtimeFolder).filePath(name + QLatin1String(".lock"));
}

NamedMutex::NamedMutex(const QString& name) : NamedMutex(name, RuntimeFolder::path()) {}

NamedMutex::NamedMutex(const QString& name, const QString& runtimeFolder) : name_(name) {
    const QString path = lockFilePath(name, runtimeFolder);
    const QByteArray native = QFile::encodeName(path);
    fd_ = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        throw PlatformError(QStringLiteral("Cannot open the lock file %1: %2").arg(path, systemError(errno)));
    if (flockRetrying(fd_, LOCK_SH) != 0) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        throw PlatformError(QStringLiteral("Cannot lock %1: %2").arg(path, systemError(err)));
    }
}

NamedMutex::~NamedMutex() {
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor releases the lock
}

bool NamedMutex::exists(const QString& name) {
    requireName(name);
    return exists(name, RuntimeFolder::path());
}

bool NamedMutex::exists(const QString& name, const QString& runtimeFolder) {
    const QString path = lockFilePath(name, runtimeFolder);
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false; // nobody ever held it here, or it is not a lock file of ours
    const bool held = flockRetrying(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace vantrel
