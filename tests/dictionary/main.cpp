#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <memory>
#include <vector>

// The module's test classes, each in its own file.
std::unique_ptr<QObject> MakeDictionaryFileTest();
std::unique_ptr<QObject> MakePhraseListModelTest();
std::unique_ptr<QObject> MakeDictionaryAnalysisTest();
std::unique_ptr<QObject> MakeCleanCliTest();
std::unique_ptr<QObject> MakePreviewModelTest();
std::unique_ptr<QObject> MakeDictionarySharingTest();
namespace dictionary_sharing {
int RunHelper(const QStringList& args);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Started again by a test as a second program that saves the dictionary.
    if (const int helper = dictionary_sharing::RunHelper(app.arguments()); helper >= 0)
        return helper;
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeDictionaryFileTest());
    tests.push_back(MakePhraseListModelTest());
    tests.push_back(MakeDictionaryAnalysisTest());
    tests.push_back(MakePreviewModelTest());
    tests.push_back(MakeCleanCliTest());
    tests.push_back(MakeDictionarySharingTest());
    int failures = 0;
    for (const auto& test : tests)
        failures += QTest::qExec(test.get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
