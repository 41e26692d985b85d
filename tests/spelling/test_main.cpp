#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <vector>

std::unique_ptr<QObject> MakeSpellerTest();
std::unique_ptr<QObject> MakeSpellingRunTest();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeSpellerTest());
    tests.push_back(MakeSpellingRunTest());
    int failures = 0;
    for (const auto& test : tests)
        failures += QTest::qExec(test.get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
