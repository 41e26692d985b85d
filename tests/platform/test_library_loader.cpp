#include "core/platform/library_loader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using vantrel::LibraryLoader;

namespace {

const QString kPlugin = QStringLiteral(PLATFORM_TEST_PLUGIN);
using AnswerFn = int (*)();

} // namespace

class LibraryLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void loadsAndCallsExportInsideFolder() {
        QTemporaryDir program;
        const QString lib = program.filePath(QStringLiteral("libSubTitle.so"));
        QVERIFY(QFile::copy(kPlugin, lib));
        LibraryLoader loader(program.path());
        QVERIFY2(loader.load(lib), qPrintable(loader.errorString()));
        const auto answer = loader.resolveAs<AnswerFn>("vantrel_test_answer");
        QVERIFY(answer);
        QCOMPARE(answer(), 42);
        QVERIFY(!loader.resolve("DllRegisterServer"));
        loader.unload();
        QVERIFY(!loader.isLoaded());
        QVERIFY(!loader.resolve("vantrel_test_answer"));
    }

    void refusesLibrariesOutsideFolder_data() {
        QTest::addColumn<QString>("request"); // relative to the temporary root; "@" = exactly as written
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("relative name") << QStringLiteral("@libSubTitle.so") << QStringLiteral("absolute");
        QTest::newRow("relative path with folder")
            << QStringLiteral("@program/libSubTitle.so") << QStringLiteral("absolute");
        QTest::newRow("dot dot escape")
            << QStringLiteral("program/../outside/libSubTitle.so") << QStringLiteral("outside");
        QTest::newRow("sibling folder with same prefix")
            << QStringLiteral("program2/libSubTitle.so") << QStringLiteral("outside");
        QTest::newRow("symbolic link leading out")
            << QStringLiteral("program/link.so") << QStringLiteral("outside");
        QTest::newRow("missing file") << QStringLiteral("program/libNone.so") << QStringLiteral("exist");
        QTest::newRow("the folder itself") << QStringLiteral("program") << QStringLiteral("exist");
    }
    void refusesLibrariesOutsideFolder() {
        QFETCH(QString, request);
        QFETCH(QString, errorPart);
        QTemporaryDir root;
        for (const char* sub : {"program", "outside", "program2"}) {
            QDir().mkpath(root.filePath(QLatin1String(sub)));
            QVERIFY(
                QFile::copy(kPlugin, root.filePath(QLatin1String(sub) + QStringLiteral("/libSubTitle.so"))));
        }
        QVERIFY(QFile::link(root.filePath(QStringLiteral("outside/libSubTitle.so")),
                            root.filePath(QStringLiteral("program/link.so"))));

        LibraryLoader loader(root.filePath(QStringLiteral("program")));
        const QString path = request.startsWith(QLatin1Char('@')) ? request.mid(1) : root.filePath(request);
        QVERIFY(!loader.load(path));
        QVERIFY(!loader.isLoaded());
        QVERIFY2(loader.errorString().contains(errorPart), qPrintable(loader.errorString()));
    }

    void reportsLoaderErrorForNonLibrary() {
        QTemporaryDir program;
        const QString fake = program.filePath(QStringLiteral("libQuorrel.so"));
        QFile f(fake);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not an ELF file");
        f.close();
        LibraryLoader loader(program.path());
        QVERIFY(!loader.load(fake));
        QVERIFY(!loader.errorString().isEmpty());
    }

    void pathInsideAcceptsPlainNamesOnly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("libQuorrel.so") << QStringLiteral("/opt/v/libQuorrel.so");
        QTest::newRow("with folder") << QStringLiteral("x/libQuorrel.so") << QString();
        QTest::newRow("absolute") << QStringLiteral("/usr/lib/libc.so") << QString();
        QTest::newRow("parent") << QStringLiteral("..") << QString();
        QTest::newRow("windows separator") << QStringLiteral("..\\a.so") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void pathInsideAcceptsPlainNamesOnly() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(LibraryLoader::pathInside(QStringLiteral("/opt/v"), name), expected);
    }
};

std::unique_ptr<QObject> makeLibraryLoaderTest() {
    return std::make_unique<LibraryLoaderTest>();
}

#include "test_library_loader.moc"
