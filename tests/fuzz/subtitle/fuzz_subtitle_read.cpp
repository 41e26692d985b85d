// Any bytes: decoded as a subtitle file, detected, then read by every format's reader and written back.
#include "core/subtitle/subtitle_detect.h"
#include "core/subtitle/subtitle_document.h"
#include "core/subtitle/subtitle_reader.h"
#include "core/subtitle/subtitle_writer.h"
#include "core/util/encodings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantrel;
    const TextFileContent content =
        DecodeTextFile(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    DetectSubtitleFormat(content.lines);
    for (int f = 1; f < kSubtitleFormatCount; ++f) {
        const auto format = static_cast<SubtitleFormat>(f);
        SubtitleDocument doc;
        doc.setLineBuffer(content.lines);
        doc.setFormat(format);
        doc.buildLineTable(format);
        ReadSubtitleLines(doc);
        for (int row = 0; row < doc.rowCount(); ++row) {
            doc.displayStart(row);
            doc.displayEnd(row);
        }
        for (int column = 0; column < 8; ++column)
            doc.sortByColumnTitle(column);
        WriteSubtitleLines(doc);
        // What the writer wrote reads back as the same number of rows.
        SubtitleDocument back;
        back.setLineBuffer(doc.lineBuffer());
        back.buildLineTable(format);
        ReadSubtitleLines(back);
        if (back.rowCount() != doc.rowCount() && format != SubtitleFormat::TMPlayer &&
            format != SubtitleFormat::DKS && format != SubtitleFormat::PowerDivX)
            __builtin_trap();
    }
    return 0;
}
