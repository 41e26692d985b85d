// Any bytes: the first two pick the formats, the rest is a subtitle file that is read, converted, shifted,
// divided, edited and searched. Conversion errors are expected; crashes and a lost table are not.
#include "core/subtitle/subtitle_convert.h"
#include "core/subtitle/subtitle_document.h"
#include "core/subtitle/subtitle_line_ops.h"
#include "core/subtitle/subtitle_reader.h"
#include "core/subtitle/subtitle_search.h"
#include "core/subtitle/subtitle_timing.h"
#include "core/util/encodings.h"
#include "core/util/error.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantrel;
    if (size < 3)
        return 0;
    const auto from = static_cast<SubtitleFormat>(1 + data[0] % 5);
    const auto to = static_cast<SubtitleFormat>(data[1] % 6);
    const int duration = data[2] % 60;
    const TextFileContent content = DecodeTextFile(
        QByteArrayView(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3)));

    SubtitleDocument doc;
    doc.setLineBuffer(content.lines);
    doc.setFormat(from);
    doc.buildLineTable(from);
    ReadSubtitleLines(doc);
    const SubtitleDocumentState before = doc.state();
    try {
        ConvertSubtitleFormat(doc, to, QStringLiteral("23.976"), duration);
    } catch (const ConversionError&) {
        if (doc.storedLines() != before.rows || doc.format() != from)
            __builtin_trap(); // a failed conversion must leave the document as it was
    }
    doc.setCurrentRow(doc.rowCount() / 2);
    try {
        ShiftTimes(doc, static_cast<ShiftMode>(data[0] % 3), duration, QStringLiteral("25.000"));
    } catch (const ConversionError&) {
    }
    InsertEmptyLine(doc, duration, QStringLiteral("25.000"));
    DivideLongLines(doc, 10 + data[1] % 50);
    JoinWithPrevious(doc);
    FindInText(doc, QStringLiteral("a"));
    LineFields fields = CurrentLineFields(doc);
    fields.start.seconds = QStringLiteral("7");
    EditCurrentLine(doc, fields, SubtitleColumn::StartSeconds);
    DeleteCurrentLine(doc);
    return 0;
}
