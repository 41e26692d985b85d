#include "fuzz_reader_run.h"

#include "core/media/asf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runFuzzedReader(vantrel::ReadAsf, data, size);
    return 0;
}
