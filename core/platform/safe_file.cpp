#include "core/platform/safe_file.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vantrel {

namespace {

// A Qt call that failed left the system's error in errno; when it did not (0), its own text is used.
Error LastFailure(const QString& detail) {
    return FileFailure(errno, detail);
}

} // namespace

Error FileFailure(int errorNumber, const QString& detail) {
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return Error(QStringLiteral("plik lub jego folder nie istnieje; sprawdź nazwę i położenie pliku"));
    case EACCES:
    case EPERM:
        return Error(QStringLiteral("brak uprawnień; zmień prawa dostępu lub wybierz inny folder"));
    case EROFS:
        return Error(QStringLiteral("nośnik jest tylko do odczytu; zapisz plik w innym miejscu"));
    case ENOSPC:
    case EDQUOT:
        return Error(QStringLiteral("brak miejsca na dysku; zwolnij miejsce i spróbuj ponownie"));
    case EISDIR:
        return Error(QStringLiteral("to jest folder, nie plik; wybierz plik"));
    case ENAMETOOLONG:
        return Error(QStringLiteral("nazwa pliku jest za długa; skróć nazwę pliku lub folderu"));
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return Error(
            QStringLiteral("brak wolnych zasobów systemu; zamknij inne programy i spróbuj ponownie"));
    case EBUSY:
    case ETXTBSY:
        return Error(QStringLiteral("plik jest zajęty przez inny program; zamknij go i spróbuj ponownie"));
    case EIO:
        return Error(QStringLiteral("błąd nośnika; sprawdź dysk i spróbuj ponownie"));
    default:
        break;
    }
    const QString text = !detail.isEmpty()  ? detail
                         : errorNumber != 0 ? QString::fromLocal8Bit(std::strerror(errorNumber))
                                            : QStringLiteral("?");
    return Error(QStringLiteral("błąd systemu (%1); sprawdź plik i spróbuj ponownie"), {text});
}

bool IsSameFile(const QString& a, const QString& b) {
    std::error_code ec;
    const bool same =
        std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                    std::filesystem::path(QFile::encodeName(b).toStdString()), ec);
    return !ec && same;
}

void OpenRegularFile(QFile& file, const QString& path) {
    // O_NONBLOCK lets a pipe without a writer open at once, so that fstat can tell what it is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(kCannotReadFile, {path}, FileFailure(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(kReadNotRegularFile, {path});
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const Error reason = LastFailure(file.errorString());
        ::close(fd);
        throw FileError(kCannotReadFile, {path}, reason);
    }
}

void WriteFileAtomically(const QString& path, QByteArrayView bytes) {
    AtomicFileWriter writer(path);
    writer.write(bytes);
    writer.commit();
}

AtomicFileWriter::AtomicFileWriter(const QString& path) : path_(path) {
    // The rename would put a regular file in place of a pipe or a device node, and cut a hard link off
    // from its other names, so those are refused before anything is written. stat() follows symbolic
    // links as QSaveFile does.
    struct stat old {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        throw FileError(kCannotWriteFile, {path}, FileFailure(errno));
    if (exists && !S_ISREG(old.st_mode))
        throw FileError(kWriteNotRegularFile, {path});
    if (exists && old.st_nlink > 1)
        throw FileError(kWriteHardLinked, {path, QString::number(old.st_nlink)});

    file_ = std::make_unique<QSaveFile>(path);
    // Unbuffered: every byte reaches the file system in write(), where a short write shows at once.
    errno = 0;
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(kCannotWriteFile, LastFailure(file_->errorString()));
    if (exists) {
        struct stat fresh {};
        if (::fstat(file_->handle(), &fresh) != 0)
            fail(kCannotWriteFile, FileFailure(errno));
        if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
            ::fchown(file_->handle(), old.st_uid, old.st_gid) != 0)
            fail(kWriteOwnerNotKept, FileFailure(errno));
        // The group change may drop set-id bits; the permissions are the old file's in any case.
        if (::fchmod(file_->handle(), old.st_mode & 07777) != 0)
            fail(kCannotWriteFile, FileFailure(errno));
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (file_)
        file_->cancelWriting();
}

void AtomicFileWriter::fail(const QString& key, const Error& reason) {
    if (file_)
        file_->cancelWriting();
    file_.reset();
    throw FileError(key, {path_}, reason);
}

void AtomicFileWriter::write(QByteArrayView bytes) {
    if (!file_)
        throw FileError(kCannotWriteFile, {path_, QStringLiteral("write after an error or after commit")});
    errno = 0;
    if (file_->write(bytes.data(), bytes.size()) != bytes.size())
        fail(kCannotWriteFile, LastFailure(file_->errorString()));
}

void AtomicFileWriter::commit() {
    if (!file_)
        throw FileError(kCannotWriteFile, {path_, QStringLiteral("commit after an error or after commit")});
    // Qt 6.4 commits even when the flush inside commit() fails, so every step is checked here first.
    errno = 0;
    if (!file_->flush())
        fail(kCannotWriteFile, LastFailure(file_->errorString()));
    if (::fsync(file_->handle()) != 0 && errno != EINVAL && errno != EROFS)
        fail(kCannotWriteFile, FileFailure(errno));
    errno = 0;
    const bool committed = file_->commit();
    const Error reason = LastFailure(file_->errorString());
    file_.reset();
    if (!committed)
        throw FileError(kCannotWriteFile, {path_}, reason);
}

} // namespace vantrel
