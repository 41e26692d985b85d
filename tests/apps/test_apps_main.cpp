#include "apps_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

std::unique_ptr<QObject> makeVantrelProgramTest();
std::unique_ptr<QObject> makeFerrolinTest();
std::unique_ptr<QObject> makeQuorrelRegTest();

int main(int argc, char** argv) {
    const int target = apps_test::runAsRecordedTarget(argc, argv);
    if (target >= 0)
        return target;

    // The programs under test and their helpers see only temporary folders, never the user's own.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = home.filePath(QString::fromLatin1(var).toLower());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(var, QFile::encodeName(dir));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    int status = 0;
    for (auto make : {makeVantrelProgramTest, makeFerrolinTest, makeQuorrelRegTest}) {
        const std::unique_ptr<QObject> test = make();
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}
