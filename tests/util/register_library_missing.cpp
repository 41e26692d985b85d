// A library with exports, none of them DllRegisterServer.
extern "C" __attribute__((visibility("default"))) long DllUnregisterServer() {
    return 0;
}
