#include "core/platform/safe_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

QString FolderOf(const QString& path) {
    const QString folder = QFileInfo(path).path();
    return folder.isEmpty() ? QStringLiteral(".") : folder;
}

} // namespace

Error FileFailure(int errorNumber, const QString& detail) {
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return Error(kCauseNoSpace);
    case EROFS:
        return Error(kCauseReadOnly);
    case EACCES:
    case EPERM:
        return Error(kCauseNoPermission);
    case EFBIG:
        return Error(kCauseTooLarge);
    case ENOENT:
    case ENOTDIR:
        return Error(kCauseNoFolder);
    case EISDIR:
        return Error(kCauseIsFolder);
    case ENAMETOOLONG:
        return Error(kCauseNameTooLong);
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return Error(kCauseNoResources);
    case EBUSY:
    case ETXTBSY:
        return Error(kCauseBusy);
    case EIO:
        return Error(kCauseMedium);
    default:
        break;
    }
    const QString text = !detail.isEmpty()  ? detail
                         : errorNumber != 0 ? QString::fromLocal8Bit(std::strerror(errorNumber))
                                            : QStringLiteral("?");
    return Error(kCauseSystem, {text});
}

int CreateUniqueFile(const QString& folder, const QString& prefix, int mode, QString* created) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QString base =
        QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).filePath() + QLatin1Char('/');
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = base + prefix;
        for (int i = 0; i < 12; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))]);
        const int fd = ::open(Native(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              mode_t(mode));
        if (fd >= 0) {
            if (created)
                *created = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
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

void WriteFileAtomically(const QString& path, QByteArrayView bytes, LinkRule links) {
    AtomicFileWriter writer(path, links);
    writer.write(bytes);
    writer.commit();
}

AtomicFileWriter::AtomicFileWriter(const QString& path, LinkRule links) : path_(path), target_(path) {
    struct stat here {};
    if (::lstat(Native(path).constData(), &here) != 0 && errno != ENOENT)
        failWithCause(errno);
    if (S_ISLNK(here.st_mode)) {
        // Another user's link, or one in another user's folder, could aim the write at any file the
        // user may write: only the user's own links are followed, and never for the program's own names.
        if (links == LinkRule::Refuse)
            throw FileError(kWriteLinkRefused, {path});
        struct stat folder {};
        if (::stat(Native(FolderOf(path)).constData(), &folder) != 0 || folder.st_uid != ::geteuid() ||
            here.st_uid != ::geteuid())
            throw FileError(kWriteForeignLink, {path});
        const QFileInfo link(path);
        target_ = link.exists() ? link.canonicalFilePath() : link.symLinkTarget();
    }
    // The rename would put a regular file in place of a pipe or a device node, and cut a hard link off
    // from its other names, so those are refused before anything is written.
    struct stat old {};
    const bool exists = ::stat(Native(target_).constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        failWithCause(errno);
    if (exists && !S_ISREG(old.st_mode))
        throw FileError(kWriteNotRegularFile, {path});
    if (exists && old.st_nlink > 1)
        throw FileError(kWriteHardLinked, {path, QString::number(old.st_nlink)});

    // An existing file's content stays private until its own permissions are set; a new one gets the
    // usual permissions (0666 less the umask) at once.
    const QFileInfo target(target_);
    fd_ = CreateUniqueFile(target.path(), QLatin1Char('.') + target.fileName() + QLatin1Char('.'),
                           exists ? 0600 : 0666, &temporary_);
    if (fd_ < 0)
        failWithCause(errno);
    if (exists) {
        struct stat fresh {};
        if (::fstat(fd_, &fresh) != 0)
            failWithCause(errno);
        if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
            ::fchown(fd_, old.st_uid, old.st_gid) != 0)
            fail(kWriteOwnerNotKept, FileFailure(errno));
        // The group change may drop set-id bits; the permissions are the old file's in any case.
        if (::fchmod(fd_, old.st_mode & 07777) != 0)
            failWithCause(errno);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

void AtomicFileWriter::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(Native(temporary_).constData());
        temporary_.clear();
    }
}

void AtomicFileWriter::fail(const QString& key, const Error& reason) {
    discard();
    throw FileError(key, {path_}, reason);
}

void AtomicFileWriter::failWithCause(int error) {
    discard();
    throw FileError(kCannotWriteFile, {path_}, FileFailure(error));
}

void AtomicFileWriter::write(QByteArrayView bytes) {
    if (fd_ < 0)
        throw FileError(kCannotWriteFile, {path_, QStringLiteral("write after an error or after commit")});
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failWithCause(n < 0 ? errno : ENOSPC);
        data += n;
        left -= n;
    }
}

void AtomicFileWriter::commit() {
    if (fd_ < 0)
        throw FileError(kCannotWriteFile, {path_, QStringLiteral("commit after an error or after commit")});
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        failWithCause(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        failWithCause(errno);
    // rename() replaces whatever stands at the name, a link included, and never writes through one.
    if (::rename(Native(temporary_).constData(), Native(target_).constData()) != 0)
        failWithCause(errno);
    temporary_.clear();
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
