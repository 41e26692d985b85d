/*
 * Reads and appends to the user's word list, keeping the encoding and line ending the file already
 * has. encodingOf picks the encoding from a byte-order mark or, without one, from the bytes
 * themselves. decodeList and the reader use it to turn the file into a set of words. The appender
 * uses it, together with a look at the existing line breaks, to encode the single new line so that
 * it matches the file.
 */
#include "core/spelling/user_dictionary.h"

#include "core/util/encodings.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace vantrel {
namespace {

enum class ListEncoding { Utf8, Utf16LE, Utf16BE, Windows1250 };

ListEncoding encodingOf(const QByteArray& bytes) {
    // Byte-order marks are tested before emptiness; an empty file counts as UTF-8.
    if (bytes.startsWith("\xFF\xFE"))
        return ListEncoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return ListEncoding::Utf16BE;
    if (bytes.isEmpty())
        return ListEncoding::Utf8;
    // Plain ASCII takes UTF-8, so that a first Polish word does not fix the file to a code page.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    return ascii || DetectTextEncoding(bytes) == TextEncoding::Utf8 ? ListEncoding::Utf8
                                                                    : ListEncoding::Windows1250;
}

QString decodeList(const QByteArray& bytes) {
    switch (encodingOf(bytes)) {
    case ListEncoding::Utf16LE:
        // mid(2) drops the byte-order mark before decoding.
        return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::ConvertInitialBom)(bytes.mid(2));
    case ListEncoding::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::ConvertInitialBom)(bytes.mid(2));
    case ListEncoding::Utf8: {
        QByteArray body = bytes;
        // Without this the first word would begin with U+FEFF.
        if (body.startsWith("\xEF\xBB\xBF"))
            body.remove(0, 3);
        return QString::fromUtf8(body);
    }
    case ListEncoding::Windows1250:
        return DecodeWindows1250(bytes);
    }
    return {};
}

} // namespace

QSet<QString> ReadUserDictionary(const QString& path) {
    QFile file(path);
    QSet<QString> words;
    // An empty path or an unreadable file gives an empty set with no error.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return words;
    const QStringList lines = SplitLines(decodeList(file.readAll()));
    for (int i = 0; i < lines.size(); ++i) {
        QString word = lines[i].trimmed();
        // Any all-digit first line is skipped, e.g. "120".
        if (i == 0 && !word.isEmpty() &&
            std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }))
            continue; // Hunspell's word count
        // "kot/AB" becomes "kot"; a line starting with "/" is kept whole.
        if (const qsizetype slash = word.indexOf(u'/'); slash > 0)
            word.truncate(slash);
        if (!word.isEmpty())
            words.insert(word);
    }
    return words;
}

bool AppendToUserDictionary(const QString& path, const QString& word, QString* error) {
    QFile file(path);
    QByteArray existing;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = file.errorString();
            return false;
        }
        existing = file.readAll();
        file.close();
    }
    // A missing file leaves existing empty, so it gets UTF-8 and CR LF.
    const ListEncoding encoding = encodingOf(existing);
    // CR LF when the file has no LF at all, or has CR LF as single bytes or in either UTF-16 byte
    // order.
    const bool crlf = !existing.contains('\n') || existing.contains("\r\n") ||
                      existing.contains(QByteArray("\r\0\n\0", 4)) ||
                      existing.contains(QByteArray("\0\r\0\n", 4));
    QString line = word + (crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    // A UTF-16BE break ends in a '\n' byte, so endsWith('\n') covers it. For "kot" with no final
    // break, the line becomes "\r\nword\r\n".
    const bool endsWithBreak = existing.isEmpty() || existing.endsWith('\n') ||
                               existing.endsWith(QByteArray("\n\0", 2)) || existing.endsWith('\r');
    if (!endsWithBreak)
        line.prepend(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));

    QByteArray bytes;
    switch (encoding) {
    case ListEncoding::Utf8:
        bytes = line.toUtf8();
        break;
    case ListEncoding::Utf16LE:
        // No byte-order mark is written, since a UTF-16 file already starts with one.
        bytes = QStringEncoder(QStringEncoder::Utf16LE)(line);
        break;
    case ListEncoding::Utf16BE:
        bytes = QStringEncoder(QStringEncoder::Utf16BE)(line);
        break;
    case ListEncoding::Windows1250: {
        bool ok = true;
        // ok turns false when a character has no Windows-1250 byte; nothing is written then.
        bytes = EncodeWindows1250(line, &ok);
        if (!ok) {
            if (error)
                *error =
                    QStringLiteral("The word \"%1\" cannot be written in the encoding of %2").arg(word, path);
            return false;
        }
        break;
    }
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace vantrel
