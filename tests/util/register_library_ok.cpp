#include <cstdio>
#include <cstdlib>

// Records each call by appending a line to the file named by UTIL_REGISTER_LOG.
extern "C" __attribute__((visibility("default"))) long DllRegisterServer() {
    if (const char* log = std::getenv("UTIL_REGISTER_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fputs("registered\n", f);
            std::fclose(f);
        }
    }
    return 0;
}
