/*
 * Runs every configuration test object in one executable and returns 0 only if none failed. The
 * same binary also serves as the second program that settings_sharing tests start, so its helper
 * mode is checked before any test runs.
 */
#include <QCoreApplication>
#include <QStandardPaths>
#include <QtTest>

#include <memory>
#include <vector>

QObject* createSettingsFileTest();
QObject* createSpellerLanguageTest();
QObject* createLanguageTest();
QObject* createLanguageFilesTest();
QObject* createLayoutTest();
QObject* createCatalogueTest();
QObject* createSettingsSharingTest();
namespace settings_sharing {
int runHelper(const QStringList& args);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Started again by a test as a second program that changes the settings.
    if (const int helper = settings_sharing::runHelper(app.arguments()); helper >= 0)
        return helper;
    // Test mode points QStandardPaths at test locations instead of the user's own. It is set after
    // the helper check, so a helper run does not get it.
    QStandardPaths::setTestModeEnabled(true);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(createSettingsFileTest());
    tests.emplace_back(createSpellerLanguageTest());
    tests.emplace_back(createLanguageTest());
    tests.emplace_back(createLanguageFilesTest());
    tests.emplace_back(createLayoutTest());
    tests.emplace_back(createCatalogueTest());
    tests.emplace_back(createSettingsSharingTest());
    int failed = 0;
    for (const auto& test : tests)
        failed += QTest::qExec(test.get(), argc, argv);
    return failed == 0 ? 0 : 1;
}
