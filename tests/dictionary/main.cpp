#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <vector>

// The module's test classes, each in its own file.
std::unique_ptr<QObject> MakeDictionaryFileTest();
std::unique_ptr<QObject> MakePhraseListModelTest();
std::unique_ptr<QObject> MakeDictionaryAnalysisTest();
std::unique_ptr<QObject> MakeCleanCliTest();
std::unique_ptr<QObject> MakePreviewModelTest();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeDictionaryFileTest());
    tests.push_back(MakePhraseListModelTest());
    tests.push_back(MakeDictionaryAnalysisTest());
    tests.push_back(MakePreviewModelTest());
    tests.push_back(MakeCleanCliTest());
    int failures = 0;
    for (const auto& test : tests)
        failures += QTest::qExec(test.get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
