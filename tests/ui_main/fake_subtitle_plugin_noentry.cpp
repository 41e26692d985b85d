// A library of the plug-in's name that lacks its entry point.
extern "C" __attribute__((visibility("default"))) int SomethingElse() {
    return 1;
}
