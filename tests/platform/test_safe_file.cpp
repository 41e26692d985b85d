#include "core/platform/safe_file.h"
#include "support/file_bytes.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using vantrel::FileError;
using vantrel::WriteFileAtomically;

using vantrel::test::ReadAll;
using vantrel::test::WriteAll;

namespace {

struct stat StatOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

} // namespace

class TestSafeFile : public QObject {
    Q_OBJECT

private slots:
    void refusesWhatIsNotARegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << QStringLiteral("fifo");
        QTest::newRow("symbolic link to a named pipe") << QStringLiteral("link to fifo");
        QTest::newRow("folder") << QStringLiteral("dir");
        QTest::newRow("character device") << QStringLiteral("device");
    }

    void refusesWhatIsNotARegularFile() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("target"));
        const QByteArray native = QFile::encodeName(target);
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(native.constData(), 0644), 0);
        } else if (kind == QLatin1String("link to fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0644), 0);
            QVERIFY(QFile::link(dir.filePath("pipe"), target));
        } else if (kind == QLatin1String("dir")) {
            QVERIFY(QDir().mkdir(target));
        } else {
            if (::geteuid() != 0)
                QSKIP("making a device node needs root");
            // A node of the null device of our own, so that a failure cannot touch /dev/null itself.
            QCOMPARE(::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        }
        const struct stat before = StatOf(target);

        try {
            WriteFileAtomically(target, "text\r\n");
            QFAIL("the write was not refused");
        } catch (const FileError& e) {
            QVERIFY2(e.message().contains(target), qPrintable(e.message()));
            QCOMPARE(e.key(), vantrel::kWriteNotRegularFile);
        }
        const struct stat after = StatOf(target);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                     .size(),
                 kind == QLatin1String("link to fifo") ? 2 : 1);
    }

    void readsOnlyRegularFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opens");
        QTest::newRow("regular file") << QStringLiteral("file") << true;
        QTest::newRow("symbolic link to a regular file") << QStringLiteral("link") << true;
        QTest::newRow("named pipe without a writer") << QStringLiteral("fifo") << false;
        QTest::newRow("folder") << QStringLiteral("dir") << false;
        QTest::newRow("missing") << QStringLiteral("missing") << false;
    }

    void readsOnlyRegularFiles() {
        QFETCH(QString, kind);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("film.txt"));
        const QString real = dir.filePath(QStringLiteral("real.txt"));
        QVERIFY(WriteAll(real, "text\r\n"));
        if (kind == QLatin1String("file"))
            QVERIFY(QFile::rename(real, path));
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(real, path));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        else if (kind == QLatin1String("dir"))
            QVERIFY(QDir().mkdir(path));
        QFile file;
        try {
            vantrel::OpenRegularFile(file, path);
            QVERIFY(opens);
            QCOMPARE(file.readAll(), QByteArray("text\r\n"));
        } catch (const FileError& e) {
            QVERIFY2(!opens, qPrintable(e.message()));
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
            QVERIFY(!file.isOpen());
        }
    }

    void writesThroughASymbolicLink() {
        QTemporaryDir dir;
        const QString real = dir.filePath("real.txt"), link = dir.filePath("link.txt");
        QVERIFY(WriteAll(real, "old\r\n"));
        QVERIFY(QFile::link(real, link));
        WriteFileAtomically(link, "new\r\n");
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadAll(real), QByteArray("new\r\n"));
    }

    void refusesAHardLinkedFile() {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt");
        QVERIFY(WriteAll(a, "old\r\n"));
        QCOMPARE(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
        QVERIFY_THROWS_EXCEPTION(FileError, WriteFileAtomically(a, "new\r\n"));
        QCOMPARE(ReadAll(b), QByteArray("old\r\n"));
        QCOMPARE(StatOf(a).st_ino, StatOf(b).st_ino);
        // Once the other name is gone the file is an ordinary one again.
        QVERIFY(QFile::remove(b));
        WriteFileAtomically(a, "new\r\n");
        QCOMPARE(ReadAll(a), QByteArray("new\r\n"));
    }

    void keepsOwnerAndPermissions() {
        QTemporaryDir dir;
        const QString path = dir.filePath("film.nfo");
        QVERIFY(WriteAll(path, "old\r\n"));
        const QByteArray native = QFile::encodeName(path);
        QCOMPARE(::chmod(native.constData(), 0640), 0);
        const bool root = ::geteuid() == 0;
        // Only root can give a file away; others still check that the permissions stay.
        if (root)
            QCOMPARE(::chown(native.constData(), 4321, 4322), 0);
        WriteFileAtomically(path, "new\r\n");
        const struct stat st = StatOf(path);
        QCOMPARE(ReadAll(path), QByteArray("new\r\n"));
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        if (root) {
            QCOMPARE(st.st_uid, uid_t(4321));
            QCOMPARE(st.st_gid, gid_t(4322));
        }
    }

    void writesANewPath() {
        QTemporaryDir dir;
        const QString path = dir.filePath("new.txt");
        WriteFileAtomically(path, "text\r\n");
        QCOMPARE(ReadAll(path), QByteArray("text\r\n"));
        QVERIFY_THROWS_EXCEPTION(FileError, WriteFileAtomically(dir.filePath("missing/new.txt"), "x"));
    }
};

std::unique_ptr<QObject> makeSafeFileTest() {
    return std::make_unique<TestSafeFile>();
}

#include "test_safe_file.moc"
