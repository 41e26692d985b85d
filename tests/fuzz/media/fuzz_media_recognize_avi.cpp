// Recognition of any bytes, then the AVI reader over the same bytes whatever the kind.
#include "core/media/avi_reader.h"
#include "core/media/recognize.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantrel;
    MemoryByteSource source(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    MediaHost host;
    const bool stop = false;
    (void)RecognizeKind(source, host, stop);
    static const CodecTables codecs{};
    MediaValues values;
    MediaReadContext ctx{source, values, host, codecs, stop};
    try {
        ReadAvi(ctx);
    } catch (const std::exception&) {
        // a damaged header ends the reader; that is the expected outcome
    }
    return 0;
}
