#include "apps_helpers.h"
#include "ipc_test_support.h"

#include <QApplication>
#include <QTest>

#include <memory>

std::unique_ptr<QObject> makeVantrelProgramTest();
std::unique_ptr<QObject> makeFerrolinTest();
std::unique_ptr<QObject> makeQuorrelRegTest();
std::unique_ptr<QObject> makeSmallProgramsTest();

int main(int argc, char** argv) {
    const int target = apps_test::runAsRecordedTarget(argc, argv);
    if (target >= 0)
        return target;

    // HOME and the XDG folders are already temporary ones (test_environment); the programs under test
    // and their helpers inherit them.
    qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    int status = 0;
    for (auto make : {makeVantrelProgramTest, makeFerrolinTest, makeQuorrelRegTest, makeSmallProgramsTest}) {
        const std::unique_ptr<QObject> test = make();
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}
