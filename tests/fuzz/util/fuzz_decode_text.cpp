// Text-file decoding: encoding detection and line splitting on arbitrary bytes.
#include "core/util/encodings.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TextFileContent content = DecodeTextFile(bytes);

    // Read a block at a time, with blocks small enough that line ends, marks and multi-byte sequences
    // fall across their boundaries, the lines are the same.
    QByteArray copy = bytes.toByteArray();
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    const qsizetype block = size > 0 ? 4 + data[0] % 29 : 4;
    const std::optional<TextFileContent> read =
        ReadTextLines(device, QStringLiteral("fuzz"), qint64(size), block);
    if (!read || read->lines != content.lines || read->encoding != content.encoding ||
        read->bom != content.bom || read->invalidBytes != content.invalidBytes)
        std::abort();

    for (const QString& line : content.lines) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            std::abort(); // a line end left inside a line
    }

    bool ok = false;
    const QByteArray encoded = EncodeTextFile(content.lines, content.encoding, content.bom, &ok);
    if (content.encoding == TextEncoding::Windows1250) {
        // Every byte decodes to a character that encodes back to that byte.
        if (!ok)
            std::abort();
        QByteArray normalised = bytes.toByteArray();
        normalised.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
        if (!normalised.isEmpty() && !normalised.endsWith("\r\n"))
            normalised += "\r\n";
        if (encoded != normalised)
            std::abort();
    } else if (content.bom) {
        // With a BOM the encoding is certain, so writing and reading again gives the same lines.
        const TextFileContent again = DecodeTextFile(encoded);
        if (ok && (again.lines != content.lines || !again.bom))
            std::abort();
    }
    return 0;
}
