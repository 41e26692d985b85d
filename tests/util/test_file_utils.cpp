/*
 * Exercises the file helpers for listing a folder, sizing a file, reading a version embedded in a
 * binary and registering a shared library, each against files built in a fresh QTemporaryDir.
 * Data-driven cases pair a _data slot, which fills named columns, with a test slot that fetches
 * one row per run. The version rows write crafted byte images around a marker. The registration
 * cases load helper libraries named by build-time macros and compare the exact Error message
 * thrown.
 */
#include "core/util/error.h"
#include "core/util/text_utils.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using vantrel::test::WriteAll;

namespace {

// The embedded-version marker, put together here as the reader does.
QByteArray Marker() {
    // The marker is a NUL byte followed by the two text pieces; each crafted file below puts a
    // dotted version and a closing NUL right after it.
    return QByteArray(1, '\0') + QByteArray("VANTREL-") + QByteArray("FILEVERSION:");
}

QString ExpectedProgramVersion() {
    QStringList parts = QStringLiteral(UTIL_PROJECT_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    return parts.join(QLatin1Char('.'));
}

} // namespace

class TestFileUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listFiles_data();
    void listFiles();
    void listFilesEmpty();
    void fileSizeOf();
    void fileSizeOfLargeFile();
    void fileVersionOfBuiltProgram();
    void fileVersionOfCraftedFiles_data();
    void fileVersionOfCraftedFiles();
    void registerLibrary();
    void registerLibraryFailures_data();
    void registerLibraryFailures();
};

void TestFileUtils::listFiles_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("withoutExtension");
    QTest::addColumn<QString>("expected");
    // Letter case is ignored both in matching (C.LNG matches *.lng) and in ordering (a, b, broken,
    // C). Hidden files count, every name ends in CRLF, and only the last extension is cut, so
    // .hidden.lng gives .hidden.
    QTest::newRow("names without extension") << "*.lng" << true << ".hidden\r\na\r\nb\r\nbroken\r\nC\r\n";
    QTest::newRow("full names") << "*.lng" << false
                                << ".hidden.lng\r\na.lng\r\nb.lng\r\nbroken.lng\r\nC.LNG\r\n";
    QTest::newRow("single name") << "b.lng" << false << "b.lng\r\n";
    QTest::newRow("question mark") << "?.lng" << true << "a\r\nb\r\nC\r\n";
    QTest::newRow("nothing matches") << "*.txt" << false << "";
}

void TestFileUtils::listFiles() {
    QFETCH(QString, mask);
    QFETCH(bool, withoutExtension);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path() + QLatin1Char('/');
    for (const char* name : {"b.lng", "a.lng", "C.LNG", ".hidden.lng", "other.dat"})
        QVERIFY(WriteAll(root + QLatin1String(name), "x"));
    // Folders are left out, also through a link; a dangling link is an entry like any other.
    QVERIFY(QDir(root).mkdir(QStringLiteral("x.lng")));
    QVERIFY(QFile::link(root + QStringLiteral("x.lng"), root + QStringLiteral("dirlink.lng")));
    QVERIFY(QFile::link(root + QStringLiteral("gone"), root + QStringLiteral("broken.lng")));
    QCOMPARE(ListFiles(root, mask, withoutExtension), expected);
}

void TestFileUtils::listFilesEmpty() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An empty folder and a folder that does not exist both give an empty string rather than
    // throwing.
    QCOMPARE(ListFiles(dir.path() + QLatin1Char('/'), QStringLiteral("*"), false), QString());
    QCOMPARE(ListFiles(dir.path() + QStringLiteral("/missing/"), QStringLiteral("*"), false), QString());
}

void TestFileUtils::fileSizeOf() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteAll(dir.filePath(QStringLiteral("five.bin")), "12345"));
    QVERIFY(WriteAll(dir.filePath(QStringLiteral("empty.bin")), ""));
    QCOMPARE(FileSizeOf(dir.filePath(QStringLiteral("five.bin"))), int64_t(5));
    QCOMPARE(FileSizeOf(dir.filePath(QStringLiteral("empty.bin"))), int64_t(0));
    // -1 marks a missing file, an empty path and a folder alike, while an empty file gives 0, so
    // callers must test for a negative result, not for zero.
    QCOMPARE(FileSizeOf(dir.filePath(QStringLiteral("missing.bin"))), int64_t(-1));
    QCOMPARE(FileSizeOf(QString()), int64_t(-1));
    QCOMPARE(FileSizeOf(dir.path()), int64_t(-1));

    // A relative name is taken from the current folder.
    const QString previous = QDir::currentPath();
    // The current folder is restored before the comparison because a failing QCOMPARE returns at
    // once and would leave later tests in the temporary folder.
    QVERIFY(QDir::setCurrent(dir.path()));
    const int64_t relative = FileSizeOf(QStringLiteral("five.bin"));
    QDir::setCurrent(previous);
    QCOMPARE(relative, int64_t(5));
}

void TestFileUtils::fileSizeOfLargeFile() {
    // Films pass 2 GiB and 4 GiB: the size must not be cut to 32 bits. The file is sparse.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("film.mkv"));
    // 5 GiB plus 7 is 5368709127 bytes; kept to 32 bits it would read as 1073741831, so the
    // comparison catches truncation.
    const qint64 size = (qint64(5) << 30) + 7;
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    if (!f.resize(size))
        QSKIP("this file system cannot hold a sparse 5 GiB file");
    f.close();
    QCOMPARE(FileSizeOf(path), int64_t(size));
}

void TestFileUtils::fileVersionOfBuiltProgram() {
    // The result must equal the project version padded to four parts by ExpectedProgramVersion.
    QCOMPARE(GetFileVersion(QStringLiteral(UTIL_VERSIONED_PROGRAM)), ExpectedProgramVersion());
}

void TestFileUtils::fileVersionOfCraftedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    const QByteArray m = Marker();
    const QByteArray pad(1000, 'x');
    QTest::newRow("no marker") << QByteArray("MZ plain file") << "0.0.0.0";
    QTest::newRow("empty file") << QByteArray() << "0.0.0.0";
    QTest::newRow("well formed") << pad + m + "2.5.0.17" + '\0' + pad << "2.5.0.17";
    QTest::newRow("largest numbers") << m + "65535.0.65535.1" + '\0' << "65535.0.65535.1";
    // With 64 KiB minus 7 bytes of padding, the marker starts 7 bytes before the 64 KiB offset and
    // ends after it.
    QTest::newRow("marker across a block boundary")
        << QByteArray(64 * 1024 - 7, 'x') + m + "3.1.4.1" + '\0' << "3.1.4.1";
    // This padding makes the marker end 3 bytes before the 64 KiB offset, so the version digits
    // run across it.
    QTest::newRow("version across a block boundary")
        << QByteArray(64 * 1024 - m.size() - 3, 'x') + m + "12.34.56.78" + '\0' << "12.34.56.78";
    // A malformed match does not stop the search; the scan moves on and returns the later
    // well-formed version.
    QTest::newRow("malformed then well formed") << m + "1.2" + '\0' + pad + m + "4.3.2.1" + '\0' << "4.3.2.1";
    QTest::newRow("three numbers") << pad + m + "1.2.3" + '\0' << "";
    QTest::newRow("number too large") << m + "65536.0.0.0" + '\0' << "";
    QTest::newRow("no closing NUL") << m + "1.2.3.4x"
                                    << "";
    QTest::newRow("cut off at the end") << pad + m + "1.2."
                                        << "";
    QTest::newRow("letters") << m + "a.b.c.d" + '\0' << "";
}

void TestFileUtils::fileVersionOfCraftedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("program"));
    QVERIFY(WriteAll(path, bytes));
    QCOMPARE(GetFileVersion(path), expected);
    QCOMPARE(GetFileVersion(dir.filePath(QStringLiteral("missing"))), QStringLiteral("0.0.0.0"));
}

void TestFileUtils::registerLibrary() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("calls.log"));
    // The log lets the test see that each call reached the library: two successful calls must
    // leave two registered lines.
    qputenv("UTIL_REGISTER_LOG", QFile::encodeName(log));
    QVERIFY(RegisterLibrary(QStringLiteral(UTIL_REGISTER_OK)));

    // A name relative to the current folder is that file, not one found on a library path.
    const QFileInfo library(QStringLiteral(UTIL_REGISTER_OK));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(library.absolutePath()));
    bool relativeOk = false;
    // The call is wrapped so a thrown Error still lets the current folder be restored; relativeOk
    // then stays false and the check fails.
    try {
        relativeOk = RegisterLibrary(library.fileName());
    } catch (const Error&) {
    }
    QDir::setCurrent(previous);
    QVERIFY(relativeOk);

    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("registered\nregistered\n"));
    qunsetenv("UTIL_REGISTER_LOG");
}

void TestFileUtils::registerLibraryFailures_data() {
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such file")
        << "/nonexistent/libnothing.so"
        << "Cannot initialize library /nonexistent/libnothing.so. Internal Windows error 0";
    QTest::newRow("empty name") << ""
                                << "Cannot initialize library . Internal Windows error 0";
    QTest::newRow("not a library") << "TEXT"
                                   << "Cannot initialize library TEXT. Internal Windows error 0";
    QTest::newRow("bare name is not searched")
        << "libc.so.6"
        << "Cannot initialize library libc.so.6. Internal Windows error 0";
    QTest::newRow("no DllRegisterServer")
        << UTIL_REGISTER_MISSING << "Cannot find procedure DllRegisterServer";
}

void TestFileUtils::registerLibraryFailures() {
    QFETCH(QString, library);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // TEXT is a placeholder: the row becomes a plain-text file in the temporary folder, and the
    // expected message is rewritten to carry its full path.
    if (library == QLatin1String("TEXT")) {
        library = dir.filePath(QStringLiteral("libtext.so"));
        message.replace(QLatin1String("TEXT"), library);
        QVERIFY(WriteAll(library, "this is not a shared library\n"));
    }
    const QString previous = QDir::currentPath();
    // From the empty temporary folder the bare name libc.so.6 names no file, so the row shows that
    // such names are not looked up on a library search path.
    QVERIFY(QDir::setCurrent(dir.path()));
    // thrown stays empty if nothing is thrown, so a call that succeeds fails the comparison.
    QString thrown;
    try {
        RegisterLibrary(library);
    } catch (const Error& e) {
        thrown = e.message();
    }
    QDir::setCurrent(previous);
    QCOMPARE(thrown, message);
}

QTEST_GUILESS_MAIN(TestFileUtils)
#include "test_file_utils.moc"
