#include "core/platform/app_paths.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using vantrel::AppPaths;
using vantrel::test::WriteAll;

namespace {

// A folder that refuses every write, also root's: a read-only tmpfs where mounting is possible (root),
// else a folder without write permission. Fill it, then lock() it.
class ReadOnlyFolder {
public:
    ReadOnlyFolder() : disk_(64 * 1024) {
        if (!disk_.mounted() && ::geteuid() == 0)
            skip_ = disk_.skipReason();
    }
    ~ReadOnlyFolder() {
        if (!disk_.mounted())
            QFile::setPermissions(plain_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString skipReason() const { return skip_; }
    QString path() const { return disk_.mounted() ? disk_.path() : plain_.path(); }
    bool lock() {
        if (disk_.mounted())
            return disk_.makeReadOnly();
        return QFile::setPermissions(plain_.path(), QFile::ReadOwner | QFile::ExeOwner);
    }

private:
    vantrel::testing::SmallDisk disk_;
    QTemporaryDir plain_;
    QString skip_;
};

} // namespace

class AppPathsTest : public QObject {
    Q_OBJECT

private slots:
    void choosesProgramFolder_data() {
        QTest::addColumn<bool>("exeWritable");
        QTest::addColumn<bool>("portableMarker");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("expectExecutableFolder");
        QTest::addColumn<bool>("expectCanWrite");
        QTest::newRow("writable executable folder") << true << false << false << true << true;
        QTest::newRow("read-only executable folder uses user data")
            << false << false << false << false << true;
        QTest::newRow("portable marker keeps read-only executable folder")
            << false << true << false << true << false;
        QTest::newRow("portable marker in writable folder") << true << true << false << true << true;
        QTest::newRow("installed program uses user data though bin is writable")
            << true << false << true << false << true;
        QTest::newRow("portable marker in an installation") << true << true << true << true << true;
    }
    void choosesProgramFolder() {
        QFETCH(bool, exeWritable);
        QFETCH(bool, portableMarker);
        QFETCH(bool, installed);
        QFETCH(bool, expectExecutableFolder);
        QFETCH(bool, expectCanWrite);
        QTemporaryDir root;
        ReadOnlyFolder readOnly;
        if (!exeWritable && !readOnly.skipReason().isEmpty())
            QSKIP(qPrintable(readOnly.skipReason()));
        const QString exe = exeWritable ? root.filePath(QStringLiteral("bin")) : readOnly.path();
        const QString data = root.filePath(QStringLiteral("userdata/Vantrel"));
        QDir().mkpath(exe);
        if (portableMarker)
            QVERIFY(WriteAll(QDir(exe).filePath(QStringLiteral("portable")), ""));
        if (!exeWritable)
            QVERIFY(readOnly.lock());

        const AppPaths paths({exe, data, {}, installed});
        QCOMPARE(paths.programFolder(), expectExecutableFolder ? exe : data);
        QCOMPARE(paths.isPortable(), expectExecutableFolder);
        QCOMPARE(paths.CanWrite(), expectCanWrite);
        QCOMPARE(QFileInfo(data).isDir(), !expectExecutableFolder);
    }

    void writeTestLeavesNothingBehind() {
        QTemporaryDir root;
        QVERIFY(AppPaths::canWriteFolder(root.path()));
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // In a program folder others may write to, whatever stands under the probe's old name (a file left
    // over, or a link planted to another file) is never opened: the test makes a file of its own.
    void writeTestNeverOpensAnExistingName_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file left over") << QStringLiteral("file");
        QTest::newRow("link to another file") << QStringLiteral("link");
        QTest::newRow("dangling link") << QStringLiteral("dangling");
    }
    void writeTestNeverOpensAnExistingName() {
        QFETCH(QString, kind);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("program"));
        QDir().mkpath(folder);
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777))); // rwx for everyone
        const QString probe = QDir(folder).filePath(QStringLiteral("_Velmaro"));
        const QString victim = root.filePath(QStringLiteral("victim.txt"));
        QVERIFY(WriteAll(victim, "the victim's text"));
        if (kind == QLatin1String("file"))
            QVERIFY(WriteAll(probe, "left over"));
        else
            QVERIFY(QFile::link(
                kind == QLatin1String("link") ? victim : root.filePath(QStringLiteral("none")), probe));
        const QStringList before =
            QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);

        QVERIFY(AppPaths::canWriteFolder(folder));
        QFile text(victim);
        QVERIFY(text.open(QIODevice::ReadOnly));
        QCOMPARE(text.readAll(), QByteArray("the victim's text"));
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("none"))));
        QCOMPARE(QFileInfo(probe).isSymLink(), kind != QLatin1String("file"));
        QCOMPARE(
            QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            before);
    }

    void writeTestFails_data() {
        QTest::addColumn<QString>("sub");
        QTest::newRow("missing folder") << QStringLiteral("missing");
        QTest::newRow("read-only folder") << QStringLiteral("read-only");
        QTest::newRow("empty folder name") << QString();
    }
    void writeTestFails() {
        QFETCH(QString, sub);
        QTemporaryDir root;
        ReadOnlyFolder readOnly;
        QString folder = sub.isEmpty() ? QString() : root.filePath(sub);
        if (sub == QLatin1String("read-only")) {
            if (!readOnly.skipReason().isEmpty())
                QSKIP(qPrintable(readOnly.skipReason()));
            QVERIFY(readOnly.lock());
            folder = readOnly.path();
        }
        QVERIFY(!AppPaths::canWriteFolder(folder));
    }

    void findsDataFileInSearchOrder_data() {
        QTest::addColumn<QStringList>("holders"); // folders holding the file: program, share1, share2
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("expected");
        const QString lng = QStringLiteral("LanguageVT/polski.lng");
        QTest::newRow("program folder first") << QStringList{"program", "share1"} << lng << "program";
        QTest::newRow("share folder when program lacks it") << QStringList{"share2"} << lng << "share2";
        QTest::newRow("first share wins") << QStringList{"share1", "share2"} << lng << "share1";
        QTest::newRow("nowhere") << QStringList{} << lng << "";
        QTest::newRow("escaping path refused")
            << QStringList{"program"} << QStringLiteral("../program/LanguageVT/polski.lng") << "";
        QTest::newRow("absolute path refused")
            << QStringList{"program"} << QStringLiteral("/etc/passwd") << "";
    }
    void findsDataFileInSearchOrder() {
        QFETCH(QStringList, holders);
        QFETCH(QString, request);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QString lng = QStringLiteral("LanguageVT/polski.lng");
        for (const QString& holder : holders)
            QVERIFY(WriteAll(root.filePath(holder + QLatin1Char('/') + lng), "x"));
        QDir().mkpath(root.filePath(QStringLiteral("program")));
        const AppPaths paths(
            {root.filePath(QStringLiteral("program")),
             root.filePath(QStringLiteral("data")),
             {root.filePath(QStringLiteral("share1")), root.filePath(QStringLiteral("share2"))}});
        QCOMPARE(paths.findDataFile(request),
                 expected.isEmpty() ? QString() : root.filePath(expected + QLatin1Char('/') + lng));
    }

    void dataFileFoundBesideExecutableWhenProgramFolderMoved() {
        // An installed program keeps its settings in the user folder but its language files beside itself.
        QTemporaryDir root;
        ReadOnlyFolder readOnly;
        if (!readOnly.skipReason().isEmpty())
            QSKIP(qPrintable(readOnly.skipReason()));
        const QString exe = readOnly.path();
        QVERIFY(WriteAll(QDir(exe).filePath(QStringLiteral("MediaInfo.ini")), "x"));
        QVERIFY(readOnly.lock());
        const AppPaths paths({exe, root.filePath(QStringLiteral("data")), {}});
        QCOMPARE(paths.programFolder(), root.filePath(QStringLiteral("data")));
        QCOMPARE(paths.findDataFile(QStringLiteral("MediaInfo.ini")), QDir(exe).filePath("MediaInfo.ini"));
    }

    void findsLibraryByPlainNameOnly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("plain name") << QStringLiteral("libQuorrel.so") << true;
        QTest::newRow("with folder") << QStringLiteral("sub/libQuorrel.so") << false;
        QTest::newRow("parent escape") << QStringLiteral("../bin/libQuorrel.so") << false;
        QTest::newRow("missing") << QStringLiteral("libSubTitle.so") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
    }
    void findsLibraryByPlainNameOnly() {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QTemporaryDir root;
        const QString exe = root.filePath(QStringLiteral("bin"));
        QVERIFY(WriteAll(QDir(exe).filePath(QStringLiteral("libQuorrel.so")), "x"));
        QVERIFY(WriteAll(QDir(exe).filePath(QStringLiteral("sub/libQuorrel.so")), "x"));
        const AppPaths paths({exe, root.filePath(QStringLiteral("data")), {}});
        QCOMPARE(paths.findLibrary(name).isEmpty(), !found);
        if (found)
            QCOMPARE(paths.findLibrary(name), QDir(exe).filePath(name));
    }

    // A library in the per-user data folder is never loaded: anything running as the user may put one
    // there, and it would run inside the program at every start.
    void librariesComeOnlyFromTheProgramsOwnFolder_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("portable");
        QTest::addColumn<QString>("libraryFolder"); // below root
        QTest::newRow("installed") << true << false << "lib/vantrel";
        QTest::newRow("installed, marked portable") << true << true << "bin";
        QTest::newRow("portable copy") << false << false << "bin";
    }
    void librariesComeOnlyFromTheProgramsOwnFolder() {
        QFETCH(bool, installed);
        QFETCH(bool, portable);
        QFETCH(QString, libraryFolder);
        QTemporaryDir root;
        const QString exe = root.filePath(QStringLiteral("bin"));
        const QString data = root.filePath(QStringLiteral("data"));
        QDir().mkpath(exe);
        if (portable)
            QVERIFY(WriteAll(QDir(exe).filePath(QStringLiteral("portable")), "x"));
        for (const QString& folder : {exe, data, root.filePath(QStringLiteral("lib/vantrel"))})
            QVERIFY(WriteAll(QDir(folder).filePath(QStringLiteral("libQuorrel.so")), "x"));
        QVERIFY(WriteAll(QDir(data).filePath(QStringLiteral("libSubTitle.so")), "x"));
        const AppPaths paths({exe, data, {}, installed, root.filePath(QStringLiteral("lib/vantrel"))});
        QCOMPARE(paths.libraryFolder(), root.filePath(libraryFolder));
        QCOMPARE(paths.findLibrary(QStringLiteral("libQuorrel.so")),
                 root.filePath(libraryFolder + QStringLiteral("/libQuorrel.so")));
        QCOMPARE(paths.findLibrary(QStringLiteral("libSubTitle.so")), QString());
    }
};

std::unique_ptr<QObject> makeAppPathsTest() {
    return std::make_unique<AppPathsTest>();
}

#include "test_app_paths.moc"
