#include "apps_helpers.h"
#include "ipc_test_support.h"

#include <QApplication>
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
    const ipc_test::TemporaryHome home;
    if (!home.isValid())
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    int status = 0;
    for (auto make : {makeVantrelProgramTest, makeFerrolinTest, makeQuorrelRegTest}) {
        const std::unique_ptr<QObject> test = make();
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}
