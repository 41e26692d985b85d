#include "media_test_support.h"

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    int failures = 0;
    for (const auto& run : vantrel::test::MediaTests())
        failures += run(argc, argv);
    return failures == 0 ? 0 : 1;
}
