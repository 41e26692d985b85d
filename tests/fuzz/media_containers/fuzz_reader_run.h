#pragma once

#include "core/media/byte_source.h"
#include "core/media/codec_tables.h"
#include "core/media/media_host.h"
#include "core/media/media_read_context.h"
#include "core/util/error.h"

#include <cstddef>
#include <cstdint>

// Runs one container reader over the fuzzer's bytes; damaged input may end it with a vantrel::Error,
// never with anything else.
template <typename ReaderFn> void runFuzzedReader(ReaderFn reader, const uint8_t* data, size_t size) {
    vantrel::MemoryByteSource source(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    vantrel::MediaValues values;
    vantrel::MediaHost host;
    vantrel::CodecTables codecs;
    const bool stop = false;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    vantrel::MediaReadContext ctx{
        .source = source, .values = values, .host = host, .codecs = codecs, .stopRequested = stop};
#pragma GCC diagnostic pop
    try {
        reader(ctx);
    } catch (const vantrel::Error&) {
    }
}
