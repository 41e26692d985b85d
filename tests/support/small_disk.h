#pragma once

// A real, small file system for tests of what happens when a disk fills up: a tmpfs mounted on a fresh
// folder for the test's life. Mounting needs root (as on the CI machine); elsewhere skipReason() says why
// the test cannot run, and the test skips with it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vantrel::testing {

class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes) {
        if (::geteuid() != 0) {
            skip_ = QStringLiteral("a small file system needs root to mount (tmpfs)");
            return;
        }
        if (!dir_.isValid()) {
            skip_ = QStringLiteral("no temporary folder for the mount point");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) !=
            0) {
            skip_ =
                QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Remounts the file system read-only: every write in it then fails with EROFS, also for root.
    bool makeReadOnly() {
        return mounted_ && ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                                   MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    QString skipReason() const { return skip_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    // Fills the file system until at most leaveFree bytes (rounded to whole pages) are left for other
    // files. The filler lies in a hidden file of its own.
    bool fill(qint64 leaveFree = 0) {
        const QString reserve = filePath(QStringLiteral(".reserve"));
        if (leaveFree > 0 && !writeUpTo(reserve, leaveFree))
            return false;
        writeUpTo(filePath(QStringLiteral(".filler")), -1);
        return leaveFree <= 0 || QFile::remove(reserve);
    }

private:
    // Writes zeros until size bytes are written or (size < 0) the disk is full; false on any other error.
    static bool writeUpTo(const QString& path, qint64 size) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        static const char zeros[4096] = {};
        qint64 written = 0;
        bool ok = true;
        while (size < 0 || written < size) {
            const size_t chunk =
                size < 0 ? sizeof zeros : size_t(std::min<qint64>(sizeof zeros, size - written));
            const ssize_t n = ::write(fd, zeros, chunk);
            if (n <= 0) {
                ok = size < 0 && (n == 0 || errno == ENOSPC);
                break;
            }
            written += n;
        }
        ::close(fd);
        return ok;
    }

    QTemporaryDir dir_;
    bool mounted_ = false;
    QString skip_;
};

} // namespace vantrel::testing
