#include "core/platform/safe_file.h"

#include <QCryptographicHash>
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

QString SystemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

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
        throw FileError(kCannotReadFile, {path, SystemError(errno)});
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(kReadNotRegularFile, {path});
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileError(kCannotReadFile, {path, file.errorString()});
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
        throw FileError(kCannotWriteFile, {path, SystemError(errno)});
    if (exists && !S_ISREG(old.st_mode))
        throw FileError(kWriteNotRegularFile, {path});
    if (exists && old.st_nlink > 1)
        throw FileError(kWriteHardLinked, {path, QString::number(old.st_nlink)});

    file_ = std::make_unique<QSaveFile>(path);
    // Unbuffered: every byte reaches the file system in write(), where a short write shows at once.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(kCannotWriteFile, file_->errorString());
    if (exists) {
        struct stat fresh {};
        if (::fstat(file_->handle(), &fresh) != 0)
            fail(kCannotWriteFile, SystemError(errno));
        if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
            ::fchown(file_->handle(), old.st_uid, old.st_gid) != 0)
            fail(kWriteOwnerNotKept, SystemError(errno));
        // The group change may drop set-id bits; the permissions are the old file's in any case.
        if (::fchmod(file_->handle(), old.st_mode & 07777) != 0)
            fail(kCannotWriteFile, SystemError(errno));
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (file_)
        file_->cancelWriting();
}

void AtomicFileWriter::fail(const QString& key, const QString& detail) {
    if (file_)
        file_->cancelWriting();
    file_.reset();
    throw FileError(key, {path_, detail});
}

void AtomicFileWriter::write(QByteArrayView bytes) {
    if (!file_)
        throw FileError(kCannotWriteFile, {path_, QStringLiteral("write after an error or after commit")});
    if (file_->write(bytes.data(), bytes.size()) != bytes.size())
        fail(kCannotWriteFile, file_->errorString());
}

void AtomicFileWriter::commit() {
    if (!file_)
        throw FileError(kCannotWriteFile, {path_, QStringLiteral("commit after an error or after commit")});
    // Qt 6.4 commits even when the flush inside commit() fails, so every step is checked here first.
    if (!file_->flush())
        fail(kCannotWriteFile, file_->errorString());
    if (::fsync(file_->handle()) != 0 && errno != EINVAL && errno != EROFS)
        fail(kCannotWriteFile, SystemError(errno));
    const bool committed = file_->commit();
    const QString error = file_->errorString();
    file_.reset();
    if (!committed)
        throw FileError(kCannotWriteFile, {path_, error});
}

} // namespace vantrel

// --- file identity ---------------------------------------------------------------------------------

namespace vantrel {

namespace {

void FillStat(FileIdentity& identity, const struct stat& st) {
    identity.known = true;
    identity.exists = true;
    identity.size = qint64(st.st_size);
    identity.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    identity.device = quint64(st.st_dev);
    identity.inode = quint64(st.st_ino);
}

QByteArray HashOpenFile(QFile& file) {
    if (!file.seek(0))
        throw FileError(kCannotReadFile, {file.fileName(), file.errorString()});
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(block.data(), block.size());
        if (got < 0)
            throw FileError(kCannotReadFile, {file.fileName(), file.errorString()});
        if (got == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), got));
    }
    if (!file.seek(0))
        throw FileError(kCannotReadFile, {file.fileName(), file.errorString()});
    return hash.result();
}

} // namespace

FileIdentity IdentityOfBytes(const QString& path, QByteArrayView bytes) {
    return IdentityWithHash(path, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

FileIdentity IdentityWithHash(const QString& path, const QByteArray& sha256) {
    FileIdentity identity;
    identity.known = true;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        FillStat(identity, st);
    identity.sha256 = sha256;
    return identity;
}

FileIdentity IdentityOfOpenFile(QFile& file) {
    FileIdentity identity;
    identity.known = true;
    struct stat st {};
    if (::fstat(file.handle(), &st) == 0)
        FillStat(identity, st);
    identity.sha256 = HashOpenFile(file);
    return identity;
}

FileChange CompareFileIdentity(const QString& path, const FileIdentity& recorded) {
    if (!recorded.known)
        return FileChange::Unchanged;
    struct stat st {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (!exists)
        return recorded.exists ? FileChange::Deleted : FileChange::Unchanged;
    if (!recorded.exists || qint64(st.st_size) != recorded.size)
        return FileChange::Changed;
    QFile file;
    try {
        OpenRegularFile(file, path);
        return HashOpenFile(file) == recorded.sha256 ? FileChange::Unchanged : FileChange::Changed;
    } catch (const FileError&) {
        // Something is there that cannot be read as the file was: not the file that was read.
        return FileChange::Changed;
    }
}

} // namespace vantrel
