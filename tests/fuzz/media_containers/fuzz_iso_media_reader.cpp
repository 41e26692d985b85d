#include "fuzz_reader_run.h"

#include "core/media/iso_media_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runFuzzedReader(vantrel::ReadIsoMedia, data, size);
    return 0;
}
