#include "fuzz_reader_run.h"

#include "core/media/realmedia_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runFuzzedReader(vantrel::ReadRealMedia, data, size);
    return 0;
}
