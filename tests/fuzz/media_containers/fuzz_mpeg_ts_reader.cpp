#include "fuzz_reader_run.h"

#include "core/media/mpeg_ts_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runFuzzedReader(vantrel::ReadMpegTs, data, size);
    return 0;
}
