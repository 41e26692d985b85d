#pragma once

#include <QObject>

#include <functional>
#include <memory>

// The main() of a test executable: each test class registers itself in its own file,
//
//     class TestMessageBox : public QObject { Q_OBJECT ... };
//     VANTREL_TEST_CLASS(TestMessageBox)
//
// and the executable links test_main_core (QCoreApplication) or test_main_widgets (QApplication on the
// offscreen platform when none is set), which runs every registered class. A first argument naming a
// class runs only that class; the remaining arguments go to QTest as usual
// (test_ui_common TestMessageBox escapeAlwaysCancels).
namespace vantrel::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

void RegisterTestClass(const char* name, TestFactory make);

enum class ApplicationKind { Core, Widgets };

// Creates the application and runs the registered classes; 0 when every class passed.
int RunRegisteredTests(int argc, char** argv, ApplicationKind kind);

} // namespace vantrel::test

#define VANTREL_TEST_CLASS(Class)                                                                            \
    namespace {                                                                                              \
    const bool registered_##Class =                                                                          \
        (::vantrel::test::RegisterTestClass(#Class, [] { return std::unique_ptr<QObject>(new Class); }),     \
         true);                                                                                              \
    }
