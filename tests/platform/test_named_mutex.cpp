#include "platform_helpers.h"

#include "core/platform/named_mutex.h"
#include "core/platform/platform_error.h"
#include "core/platform/runtime_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using vantrel::NamedMutex;
using vantrel::PlatformError;
using vantrel::RuntimeFolder;

namespace {

struct HolderProcess {
    QProcess process;
    bool start(const QString& name) {
        process.start(platform_test::selfPath(), {QStringLiteral("--hold-mutex"), name});
        return process.waitForStarted(10000) && process.waitForReadyRead(10000) &&
               process.readLine().trimmed() == "held";
    }
    ~HolderProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

} // namespace

class NamedMutexTest : public QObject {
    Q_OBJECT

private slots:
    void runtimeFolderIsPrivateUnderRuntimeLocation() {
        const QString folder = RuntimeFolder::path();
        QCOMPARE(folder, QDir(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"))).filePath("tervane"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
    }

    void unsafeRuntimeFolderIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("world writable") << QStringLiteral("mode 0777");
        QTest::newRow("group writable") << QStringLiteral("mode 0770");
        QTest::newRow("symbolic link to a private folder") << QStringLiteral("symlink");
        QTest::newRow("plain file") << QStringLiteral("file");
        QTest::newRow("owned by another user") << QStringLiteral("other owner");
    }
    void unsafeRuntimeFolderIsRefused() {
        QFETCH(QString, kind);
        QTemporaryDir base;
        const QString folder = base.filePath(QStringLiteral("tervane"));
        if (kind.startsWith(QLatin1String("mode"))) {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), kind.mid(5).toUInt(nullptr, 8)), 0);
        } else if (kind == QLatin1String("symlink")) {
            const QString target = base.filePath(QStringLiteral("real"));
            QVERIFY(QDir().mkdir(target));
            QVERIFY(QFile::link(target, folder));
        } else if (kind == QLatin1String("file")) {
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user needs root");
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        }
        QVERIFY_THROWS_EXCEPTION(PlatformError, RuntimeFolder::ensureBelow(base.path()));
    }

    void existsFollowsHoldersInProcess() {
        const QString name = QStringLiteral("inprocess");
        QVERIFY(!NamedMutex::exists(name));
        std::optional<NamedMutex> first(std::in_place, name);
        QVERIFY(NamedMutex::exists(name));
        {
            NamedMutex second(name); // several instances may run at once
            QVERIFY(NamedMutex::exists(name));
        }
        QVERIFY(NamedMutex::exists(name));
        first.reset();
        QVERIFY(!NamedMutex::exists(name));
    }

    void namesAreIndependent() {
        const NamedMutex held(QStringLiteral("subtitlemutex"));
        QVERIFY(NamedMutex::exists(QStringLiteral("subtitlemutex")));
        QVERIFY(!NamedMutex::exists(QStringLiteral("velmaromutex")));
        QVERIFY(!NamedMutex::exists(QStringLiteral("SubtitleMutex")));
    }

    void staleLockFileDoesNotCount() {
        // A holder that ended leaves its lock file behind; that alone must not look like a running program.
        const QString name = QStringLiteral("stale");
        QFile file(NamedMutex::lockFilePath(name, RuntimeFolder::path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!NamedMutex::exists(name));
    }

    void otherProcessHoldsUntilKilled() {
        const QString name = QStringLiteral("crossprocess");
        QVERIFY(!NamedMutex::exists(name));
        HolderProcess holder;
        QVERIFY(holder.start(name));
        QVERIFY(NamedMutex::exists(name));

        holder.process.kill(); // no chance to clean up: the system must release the lock
        QVERIFY(holder.process.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!NamedMutex::exists(name), 10000);
    }

    void twoProcessesShareTheName() {
        const QString name = QStringLiteral("shared");
        HolderProcess a;
        HolderProcess b;
        QVERIFY(a.start(name));
        QVERIFY(b.start(name)); // the second holder is not blocked by the first
        a.process.kill();
        QVERIFY(a.process.waitForFinished(10000));
        QVERIFY(NamedMutex::exists(name));
        b.process.kill();
        QVERIFY(b.process.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!NamedMutex::exists(name), 10000);
    }

    void invalidNamesAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("parent folder") << QStringLiteral("..");
        QTest::newRow("path escape") << QStringLiteral("../../tmp/x");
        QTest::newRow("sub folder") << QStringLiteral("a/b");
    }
    void invalidNamesAreRefused() {
        QFETCH(QString, name);
        QVERIFY_THROWS_EXCEPTION(PlatformError, NamedMutex{name});
        QVERIFY_THROWS_EXCEPTION(PlatformError, NamedMutex::exists(name));
    }

    void unsafeRuntimeFolderStopsTheMutex() {
        QTemporaryDir base;
        const QString folder = base.filePath(QStringLiteral("tervane"));
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.path()));
        QVERIFY_THROWS_EXCEPTION(PlatformError, NamedMutex{QStringLiteral("subtitlemutex")});
        qputenv("XDG_RUNTIME_DIR", saved);
    }
};

std::unique_ptr<QObject> makeNamedMutexTest() {
    return std::make_unique<NamedMutexTest>();
}

#include "test_named_mutex.moc"
