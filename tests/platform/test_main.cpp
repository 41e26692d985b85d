#include "platform_helpers.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

std::unique_ptr<QObject> makeAppPathsTest();
std::unique_ptr<QObject> makeRegistryTest();
std::unique_ptr<QObject> makeNamedMutexTest();
std::unique_ptr<QObject> makeLibraryLoaderTest();
std::unique_ptr<QObject> makeProcessLauncherTest();
std::unique_ptr<QObject> makeSafeFileTest();
std::unique_ptr<QObject> makeHeapPagesTest();

int main(int argc, char** argv) {
    const int helper = platform_test::runHelperMode(argc, argv);
    if (helper >= 0)
        return helper;

    // Never touch the user's real folders; helper processes inherit the same temporary ones.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = home.filePath(QString::fromLatin1(var).toLower());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(var, QFile::encodeName(dir));
    }

    QCoreApplication app(argc, argv);
    int status = 0;
    for (auto make : {makeAppPathsTest, makeRegistryTest, makeNamedMutexTest, makeLibraryLoaderTest,
                      makeProcessLauncherTest, makeSafeFileTest, makeHeapPagesTest}) {
        const std::unique_ptr<QObject> test = make();
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}
