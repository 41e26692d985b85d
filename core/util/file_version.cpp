#include "core/util/text_utils.h"

#include <QByteArray>
#include <QFile>

// Programs built with vantrel_embed_version (cmake/Vantrel.cmake) carry their version as the bytes
//   NUL "VANTREL-FILEVERSION:" <n>.<n>.<n>.<n> NUL
// with each <n> a decimal number from 0 to 65535 (one to five digits). This is read back from the file.
namespace vantrel {

namespace {

// Built at run time from two pieces, so that this reader's own binary never holds the whole marker.
QByteArray VersionMarker() {
    QByteArray marker(1, '\0');
    marker += QByteArray("VANTREL-");
    marker += QByteArray("FILEVERSION:");
    return marker;
}

constexpr qsizetype kLongestVersion = 4 * 5 + 3 + 1; // four numbers, three dots, the closing NUL
constexpr qsizetype kBlockSize = 64 * 1024;
constexpr qint64 kScanLimit = qint64(512) * 1024 * 1024; // no program of ours is anywhere near this

// Parses "<n>.<n>.<n>.<n>" NUL at the start of text; empty when it is not exactly that.
QString ParseVersion(QByteArrayView text) {
    int numbers[4] = {0, 0, 0, 0};
    qsizetype i = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (i >= text.size() || text[i] != '.')
                return {};
            ++i;
        }
        int digits = 0;
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 6) {
            value = value * 10 + (text[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 5 || value > 0xFFFF)
            return {};
        numbers[part] = value;
    }
    if (i >= text.size() || text[i] != '\0')
        return {};
    return QStringLiteral("%1.%2.%3.%4").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]).arg(numbers[3]);
}

} // namespace

QString GetFileVersion(const QString& executable) {
    const QString none = QStringLiteral("0.0.0.0");
    QFile file(executable);
    if (!file.open(QIODevice::ReadOnly))
        return none;

    const QByteArray marker = VersionMarker();
    QByteArray buffer;
    bool malformed = false;
    qint64 scanned = 0;
    bool atEnd = false;
    while (!atEnd) {
        const QByteArray block = file.read(kBlockSize);
        scanned += block.size();
        atEnd = block.size() < kBlockSize || scanned >= kScanLimit;
        buffer += block;

        qsizetype from = 0;
        qsizetype keepFrom = std::max<qsizetype>(0, buffer.size() - (marker.size() - 1));
        for (;;) {
            const qsizetype at = buffer.indexOf(marker, from);
            if (at < 0)
                break;
            const qsizetype rest = at + marker.size();
            if (!atEnd && buffer.size() - rest < kLongestVersion) {
                keepFrom = at; // the version may run into the next block: look again with more bytes
                break;
            }
            const QString version = ParseVersion(
                QByteArrayView(buffer).sliced(rest, std::min(kLongestVersion, buffer.size() - rest)));
            if (!version.isEmpty())
                return version;
            malformed = true;
            from = at + 1;
        }
        buffer.remove(0, keepFrom);
    }
    // A marker without a readable version is the counterpart of a version block that cannot be read.
    return malformed ? QString() : none;
}

} // namespace vantrel
