#include "core/platform/runtime_folder.h"

#include "core/platform/platform_error.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {

namespace {

QString systemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

QString RuntimeFolder::path() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        throw PlatformError(QStringLiteral("No runtime folder is available for this user"));
    return ensureBelow(base);
}

QString RuntimeFolder::ensureBelow(const QString& base) {
    const QString folder = QDir::cleanPath(QDir(base).absoluteFilePath(QStringLiteral("tervane")));
    const QByteArray native = QFile::encodeName(folder);

    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw PlatformError(
            QStringLiteral("Cannot create the runtime folder %1: %2").arg(folder, systemError(errno)));

    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        throw PlatformError(
            QStringLiteral("Cannot examine the runtime folder %1: %2").arg(folder, systemError(errno)));
    if (!S_ISDIR(info.st_mode))
        throw PlatformError(QStringLiteral("The runtime folder %1 is not a directory").arg(folder));
    if (info.st_uid != ::geteuid())
        throw PlatformError(QStringLiteral("The runtime folder %1 belongs to another user").arg(folder));
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw PlatformError(QStringLiteral("The runtime folder %1 may be written by other users (mode %2)")
                                .arg(folder, QString::number(info.st_mode & 07777, 8)));
    return folder;
}

} // namespace vantrel
