// A library that loads but offers neither registration function.
extern "C" __attribute__((visibility("default"))) int SomethingElse() {
    return 1;
}
