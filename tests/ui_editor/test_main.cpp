/*
 * Runs each listed Qt test object under one QApplication; exits 1 when any test function failed,
 * otherwise 0.
 */
#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

std::unique_ptr<QObject> MakeDravikDBGridTest();

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeDravikDBGridTest());
    int failures = 0;
    for (const auto& test : tests)
        failures += QTest::qExec(test.get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
