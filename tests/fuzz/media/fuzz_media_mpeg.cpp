// The MPEG and VCD reader and the audio frame search over any bytes.
#include "core/media/mpeg_audio_frame.h"
#include "core/media/mpeg_reader.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantrel;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)FindAudioFrame(bytes);
    MemoryByteSource source(bytes);
    MediaHost host;
    const bool stop = false;
    static const CodecTables codecs{};
    for (MediaKind kind : {MediaKind::Mpeg, MediaKind::Vcd}) {
        MediaValues values;
        MediaReadContext ctx{source, values, host, codecs, stop};
        ctx.kind = kind;
        try {
            if (kind == MediaKind::Vcd)
                ReadVcd(ctx);
            else
                ReadMpeg(ctx);
        } catch (const std::exception&) {
            // a header cut short ends the reader
        }
    }
    return 0;
}
