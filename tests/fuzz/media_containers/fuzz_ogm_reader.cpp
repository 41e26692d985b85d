#include "fuzz_reader_run.h"

#include "core/media/ogm_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runFuzzedReader(vantrel::ReadOgm, data, size);
    return 0;
}
