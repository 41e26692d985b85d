#include "core/platform/safe_file.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using vantrel::FileError;
using vantrel::LinkRule;
using vantrel::WriteFileAtomically;

using vantrel::test::ReadAll;
using vantrel::test::WriteAll;

namespace {

struct stat StatOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

constexpr uid_t kNobody = 65534;

// Gives a file, or a link itself, to the user nobody (as another user of a shared folder would own it).
bool GiveToNobody(const QString& path) {
    return ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

// Acts as the user nobody for its life (root only), so that permissions count again.
class AsNobody {
public:
    AsNobody() : active_(::geteuid() == 0 && ::seteuid(kNobody) == 0) {}
    ~AsNobody() {
        if (active_ && ::seteuid(0) != 0)
            std::abort();
    }
    bool active() const { return active_; }

private:
    bool active_;
};

// Keeps the size of every file this process writes to a few bytes; a write beyond fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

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

    // A name the program makes itself (an NFO file, a download) never leads its write elsewhere: a link
    // found there, whoever made it and wherever it points, is refused and left as it is.
    void programNamesRefuseLinks_data() {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a file") << false;
        QTest::newRow("link to nowhere") << true;
    }
    void programNamesRefuseLinks() {
        QFETCH(bool, dangling);
        QTemporaryDir dir;
        const QString victim = dir.filePath("victim.txt"), link = dir.filePath("Matrix.nfo");
        if (!dangling)
            QVERIFY(WriteAll(victim, "the victim's text"));
        QVERIFY(QFile::link(victim, link));
        try {
            WriteFileAtomically(link, "NFO text\r\n", LinkRule::Refuse);
            QFAIL("the link was followed");
        } catch (const FileError& e) {
            QCOMPARE(e.key(), vantrel::kWriteLinkRefused);
            QVERIFY2(e.message().contains(link), qPrintable(e.message()));
        }
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo::exists(victim), !dangling);
        if (!dangling)
            QCOMPARE(ReadAll(victim), QByteArray("the victim's text"));
        QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                     .size(),
                 dangling ? 1 : 2);
    }

    // A name the user chose is written through a link only when the link and the folder it lies in are
    // the user's: in a folder shared with a group (mode 2775) another user's link is refused.
    void userNamesFollowOnlyTheirOwnLinks_data() {
        QTest::addColumn<bool>("linkOfAnother");
        QTest::addColumn<bool>("folderOfAnother");
        QTest::addColumn<bool>("followed");
        QTest::newRow("own link in own folder") << false << false << true;
        QTest::newRow("another user's link in a shared folder") << true << false << false;
        QTest::newRow("own link in another user's folder") << false << true << false;
    }
    void userNamesFollowOnlyTheirOwnLinks() {
        QFETCH(bool, linkOfAnother);
        QFETCH(bool, folderOfAnother);
        QFETCH(bool, followed);
        if ((linkOfAnother || folderOfAnother) && ::geteuid() != 0)
            QSKIP("making a file of another user needs root");
        QTemporaryDir dir;
        const QString shared = dir.filePath("shared");
        QVERIFY(QDir().mkdir(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 02775), 0);
        const QString victim = dir.filePath("victim.txt"), link = shared + QStringLiteral("/Matrix.txt");
        QVERIFY(WriteAll(victim, "the victim's text"));
        QVERIFY(QFile::link(victim, link));
        if (linkOfAnother)
            QVERIFY(GiveToNobody(link));
        if (folderOfAnother)
            QVERIFY(GiveToNobody(shared));
        try {
            WriteFileAtomically(link, "new\r\n");
            QVERIFY(followed);
            QCOMPARE(ReadAll(victim), QByteArray("new\r\n"));
        } catch (const FileError& e) {
            QVERIFY2(!followed, qPrintable(e.message()));
            QCOMPARE(e.key(), vantrel::kWriteForeignLink);
            QCOMPARE(ReadAll(victim), QByteArray("the victim's text"));
        }
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // A failed write says which file and why, in words the language files translate.
    void writeErrorsNameTheCause_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk") << QStringLiteral("full") << vantrel::kCauseNoSpace;
        QTest::newRow("read-only medium") << QStringLiteral("read-only") << vantrel::kCauseReadOnly;
        QTest::newRow("file size limit") << QStringLiteral("size limit") << vantrel::kCauseTooLarge;
        QTest::newRow("folder without write permission")
            << QStringLiteral("permission") << vantrel::kCauseNoPermission;
        QTest::newRow("missing folder") << QStringLiteral("missing") << vantrel::kCauseNoFolder;
    }
    void writeErrorsNameTheCause() {
        QFETCH(QString, situation);
        QFETCH(QString, cause);
        vantrel::testing::SmallDisk disk(64 * 1024);
        QTemporaryDir dir;
        QString folder = dir.path();
        if (situation == QLatin1String("full") || situation == QLatin1String("read-only")) {
            if (!disk.mounted())
                QSKIP(qPrintable(disk.skipReason()));
            folder = disk.path();
        }
        const QString path =
            QDir(folder).filePath(situation == QLatin1String("missing") ? "gone/film.nfo" : "film.nfo");
        if (situation != QLatin1String("missing"))
            QVERIFY(WriteAll(path, "old\r\n"));
        const QByteArray bytes(8192, 'x');
        std::unique_ptr<FileSizeLimit> limit;
        std::unique_ptr<AsNobody> nobody;
        if (situation == QLatin1String("full"))
            QVERIFY(disk.fill());
        else if (situation == QLatin1String("read-only"))
            QVERIFY(disk.makeReadOnly());
        else if (situation == QLatin1String("size limit"))
            limit = std::make_unique<FileSizeLimit>(1024);
        else if (situation == QLatin1String("permission")) {
            // Root writes anywhere: it acts as another user, for whom the folder is read-only.
            const bool root = ::geteuid() == 0;
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), root ? 0755 : 0555), 0);
            nobody = std::make_unique<AsNobody>();
            if (root && !nobody->active())
                QSKIP("cannot act as another user");
        }
        try {
            WriteFileAtomically(path, bytes);
            QFAIL("the write reported success");
        } catch (const FileError& e) {
            nobody.reset();
            limit.reset();
            QCOMPARE(e.key(), vantrel::kCannotWriteFile);
            QCOMPARE(e.args().value(0), path);
            QCOMPARE(e.args().value(1), cause);
            // The cause is looked up as a key of its own, so a language file translates it too.
            const QString translated = e.translated(
                [&](const QString& key) { return key == cause ? QStringLiteral("<cause>") : key; });
            QVERIFY2(translated.endsWith(QStringLiteral("<cause>")), qPrintable(translated));
        }
        nobody.reset();
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        if (situation != QLatin1String("missing"))
            QCOMPARE(ReadAll(path), QByteArray("old\r\n"));
        // Nothing is left of the temporary file.
        const QStringList left =
            situation == QLatin1String("missing") ? QStringList() : QStringList{QStringLiteral("film.nfo")};
        QCOMPARE(QDir(folder).entryList({"*film.nfo*"}, QDir::Files | QDir::Hidden), left);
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
