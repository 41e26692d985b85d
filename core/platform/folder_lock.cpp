/*
 * Takes a non-blocking exclusive flock on a lock file in the runtime folder, named after the SHA-1
 * of the folder's path, so that every process working on one folder competes for the same file.
 * held_ records the outcome, and the lock lasts until the destructor closes the descriptor; the
 * lock file itself stays.
 */
#include "core/platform/folder_lock.h"

#include "core/platform/platform_error.h"
#include "core/platform/runtime_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vantrel {

FolderLock::FolderLock(const QString& folder) : FolderLock(folder, RuntimeFolder::path()) {}

FolderLock::FolderLock(const QString& folder, const QString& runtimeFolder) {
    // One folder reached through different spellings or links must give one lock.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // The canonical path is empty for a folder that does not exist, so the cleaned absolute path
    // is used instead.
    folder_ = canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(folder_), QCryptographicHash::Sha1).toHex();
    const QString path =
        QDir(runtimeFolder).filePath(QStringLiteral("folder-%1.lock").arg(QLatin1String(digest)));
    // O_NOFOLLOW refuses a link standing at the lock path, and O_CLOEXEC keeps started programs
    // from inheriting the descriptor and its lock.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        throw PlatformError(QStringLiteral("Cannot open the lock file %1: %2")
                                .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    int rc;
    // The attempt is retried only when a signal interrupts it; if another holder has the lock,
    // held_ stays false.
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    held_ = rc == 0;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace vantrel
