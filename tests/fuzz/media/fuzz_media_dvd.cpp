// The DVD title-set information file: program chain times and video attributes from any bytes.
#include "core/media/dvd_reader.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantrel;
    MemoryByteSource ifo(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    MediaValues values;
    try {
        (void)ReadTitleTime(ifo, values);
    } catch (const std::exception&) {
    }
    try {
        ReadDvdVideoAttributes(ifo, values);
    } catch (const std::exception&) {
    }
    return 0;
}
