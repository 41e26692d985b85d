#include "fuzz_reader_run.h"

#include "core/media/matroska_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runFuzzedReader(vantrel::ReadMatroska, data, size);
    return 0;
}
