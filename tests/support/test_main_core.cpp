/*
 * Test main() running every registered class under a QCoreApplication.
 */
#include "support/test_main.h"

int main(int argc, char** argv) {
    return vantrel::test::RunRegisteredTests(argc, argv, vantrel::test::ApplicationKind::Core);
}
