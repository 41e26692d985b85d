#include "core/platform/safe_file.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vantrel {

namespace {

QString SystemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

void WriteFileAtomically(const QString& path, QByteArrayView bytes) {
    QSaveFile file(path);
    // Unbuffered: every byte reaches the file system in write(), where a short write shows at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(kCannotWriteFile, {path, file.errorString()});
    const auto fail = [&](const QString& detail) {
        file.cancelWriting();
        throw FileError(kCannotWriteFile, {path, detail});
    };
    if (file.write(bytes.data(), bytes.size()) != bytes.size())
        fail(file.errorString());
    // Qt 6.4 commits even when the flush inside commit() fails, so every step is checked here first.
    if (!file.flush())
        fail(file.errorString());
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        fail(SystemError(errno));
    if (!file.commit())
        throw FileError(kCannotWriteFile, {path, file.errorString()});
}

} // namespace vantrel
