// A tiny library with C exports, loaded by the library loader tests.
extern "C" __attribute__((visibility("default"))) int vantrel_test_answer() {
    return 42;
}
