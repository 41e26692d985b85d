/*
 * Keeps a list of test classes, filled by RegisterTestClass during static initialisation, and
 * RunRegisteredTests creates the application object, then runs each class through QTest::qExec in
 * the order they registered. The list is a function-local static, so registrations from other
 * files' static initialisers find it built whatever order those files initialise in.
 */
#include "support/test_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <cstring>
#include <vector>

namespace vantrel::test {

namespace {

struct Registered {
    const char* name;
    TestFactory make;
};

std::vector<Registered>& registry() {
    static std::vector<Registered> classes;
    return classes;
}

// A first argument is taken as a class filter only when it equals a registered name. Otherwise
// every argument, that one included, goes to QTest as it is.
int runClasses(int argc, char** argv) {
    const char* only = nullptr;
    if (argc > 1) {
        for (const Registered& entry : registry()) {
            if (std::strcmp(entry.name, argv[1]) == 0)
                only = argv[1];
        }
    }
    std::vector<char*> args(argv, argv + argc);
    if (only)
        args.erase(args.begin() + 1);
    int failed = 0;
    for (const Registered& entry : registry()) {
        if (only && std::strcmp(entry.name, only) != 0)
            continue;
        // Each class gets a fresh object, destroyed when its run ends. The result is 1 when any
        // class failed.
        const std::unique_ptr<QObject> test = entry.make();
        failed += QTest::qExec(test.get(), int(args.size()), args.data()) != 0 ? 1 : 0;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

void RegisterTestClass(const char* name, TestFactory make) {
    registry().push_back({name, std::move(make)});
}

int RunRegisteredTests(int argc, char** argv, ApplicationKind kind) {
    if (kind == ApplicationKind::Widgets) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return runClasses(argc, argv);
    }
    QCoreApplication app(argc, argv);
    return runClasses(argc, argv);
}

} // namespace vantrel::test
