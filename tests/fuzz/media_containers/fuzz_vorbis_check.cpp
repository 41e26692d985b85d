#include "core/media/byte_source.h"
#include "core/media/vorbis_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantrel::MemoryByteSource source(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    (void)vantrel::IsOggVorbisAudio(source);
    (void)vantrel::HasOgmVideoStream(source);
    return 0;
}
