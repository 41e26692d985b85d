#include "core/util/encodings.h"

#include "core/util/encodings_tables.h"

#include "core/platform/safe_file.h"
#include "core/util/error.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vantrel {

namespace {

// Windows-1250 bytes 0x80-0xFF; the five bytes the code page leaves unassigned stand for U+0081 etc.
constexpr char16_t kHighHalf[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

constexpr unsigned char kUnassigned[] = {0x81, 0x83, 0x88, 0x90, 0x98};
constexpr char kSubstitute = 0x1A;

struct CodePage {
    std::array<char16_t, 256> toUnicode{};
    // Byte for each UTF-16 code unit; 0 means "none" except for U+0000 itself.
    std::array<unsigned char, 65536> fromUnicode{};
    bool fromIcu = false;
};

// The table comes from Qt's ICU converter when this Qt has one, each byte checked to give exactly one
// character; the built-in table stands in otherwise. Either way lookups are plain array reads.
CodePage BuildCodePage() {
    CodePage page;
    for (int b = 0; b < 128; ++b)
        page.toUnicode[b] = char16_t(b);
    for (int b = 128; b < 256; ++b)
        page.toUnicode[b] = kHighHalf[b - 128];

    QStringDecoder decoder("windows-1250");
    if (decoder.isValid()) {
        std::array<char16_t, 256> icu{};
        bool usable = true;
        for (int b = 0; b < 256 && usable; ++b) {
            const char byte = char(b);
            const QString s = decoder.decode(QByteArrayView(&byte, 1));
            usable = !decoder.hasError() && s.size() == 1 && !s[0].isSurrogate();
            if (usable)
                icu[b] = s[0].unicode();
        }
        for (const unsigned char b : kUnassigned) {
            if (usable && (icu[b] == 0xFFFD || icu[b] == 0x1A))
                icu[b] = char16_t(b); // unassigned: keep the byte's own value so it round-trips
        }
        if (usable) {
            // Use it only if it is a one-to-one map, which all 256 bytes need to round-trip.
            std::array<bool, 65536> seen{};
            for (int b = 0; b < 256 && usable; ++b) {
                usable = !seen[icu[b]];
                seen[icu[b]] = true;
            }
        }
        if (usable) {
            page.toUnicode = icu;
            page.fromIcu = true;
        }
    }
    for (int b = 255; b >= 0; --b)
        page.fromUnicode[page.toUnicode[b]] = static_cast<unsigned char>(b);
    return page;
}

const CodePage& Page() {
    static const CodePage page = BuildCodePage();
    return page;
}

inline bool Encodable(const CodePage& page, char16_t u) {
    return u == 0 || page.fromUnicode[u] != 0;
}

// Length of the well-formed UTF-8 sequence starting a non-ASCII byte at p, 0 when it is not one;
// *codePoint receives its value.
qsizetype Utf8Sequence(const unsigned char* p, qsizetype left, char32_t* codePoint) {
    const unsigned char c = p[0];
    qsizetype len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (left < len)
        return 0;
    for (qsizetype i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    *codePoint = cp;
    return len;
}

// UTF-8 to UTF-16 in one pass into one allocation; a byte that starts no well-formed sequence becomes
// U+FFFD (counted in *invalid). A BOM here is text (the caller has removed the one that marks the
// encoding).
QString DecodeUtf8(QByteArrayView bytes, qsizetype* invalid) {
    QString result(bytes.size(), Qt::Uninitialized); // never more UTF-16 units than bytes
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype o = 0;
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            out[o++] = p[i++];
            continue;
        }
        char32_t cp = 0;
        const qsizetype len = Utf8Sequence(p + i, n - i, &cp);
        if (len == 0) {
            out[o++] = 0xFFFD;
            ++i;
            ++*invalid;
            continue;
        }
        if (cp >= 0x10000) {
            out[o++] = QChar::highSurrogate(cp);
            out[o++] = QChar::lowSurrogate(cp);
        } else {
            out[o++] = char16_t(cp);
        }
        i += len;
    }
    result.truncate(o);
    return result;
}

const char kBom[] = "\xEF\xBB\xBF";
const char kBomUtf16LE[] = "\xFF\xFE";
const char kBomUtf16BE[] = "\xFE\xFF";

bool IsUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
}

char16_t Utf16Unit(const char* p, bool bigEndian) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return bigEndian ? char16_t(b[0] << 8 | b[1]) : char16_t(b[1] << 8 | b[0]);
}

// UTF-16 code units as they are, unpaired surrogates included, so that a save gives the same bytes.
QString DecodeUtf16(QByteArrayView bytes, bool bigEndian) {
    QString result(bytes.size() / 2, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    for (qsizetype i = 0, n = bytes.size() / 2; i < n; ++i)
        out[i] = Utf16Unit(bytes.data() + 2 * i, bigEndian);
    return result;
}

// Lines of UTF-16 bytes, split at the code units CR LF, LF or CR. An odd last byte is no code unit: it
// ends the text as U+FFFD.
QStringList DecodeUtf16Lines(QByteArrayView bytes, bool bigEndian, qsizetype* invalid) {
    const qsizetype units = bytes.size() / 2;
    const char* p = bytes.data();
    qsizetype ends = 0;
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t u = Utf16Unit(p + 2 * i, bigEndian);
        ends += u == u'\n' || u == u'\r';
    }
    QStringList lines;
    lines.reserve(ends + 1);
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < units) {
        const char16_t u = Utf16Unit(p + 2 * i, bigEndian);
        if (u != u'\r' && u != u'\n') {
            ++i;
            continue;
        }
        lines.append(DecodeUtf16(bytes.sliced(2 * start, 2 * (i - start)), bigEndian));
        i += (u == u'\r' && i + 1 < units && Utf16Unit(p + 2 * (i + 1), bigEndian) == u'\n') ? 2 : 1;
        start = i;
    }
    if (start < units)
        lines.append(DecodeUtf16(bytes.sliced(2 * start, 2 * (units - start)), bigEndian));
    if (bytes.size() % 2 != 0) {
        if (lines.isEmpty() || start >= units)
            lines.append(QString());
        lines.last().append(QChar(0xFFFD));
        ++*invalid;
    }
    return lines;
}

void AppendUtf16(QByteArray& out, QStringView text, bool bigEndian) {
    const qsizetype at = out.size();
    out.resize(at + 2 * text.size());
    char* o = out.data() + at;
    const char16_t* u = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char hi = char(u[i] >> 8), lo = char(u[i] & 0xFF);
        o[2 * i] = bigEndian ? hi : lo;
        o[2 * i + 1] = bigEndian ? lo : hi;
    }
}

bool HasUnpairedSurrogate(QStringView line) {
    const char16_t* u = line.utf16();
    for (qsizetype i = 0, n = line.size(); i < n; ++i) {
        if (!QChar::isSurrogate(u[i]))
            continue;
        if (QChar::isHighSurrogate(u[i]) && i + 1 < n && QChar::isLowSurrogate(u[i + 1]))
            ++i;
        else
            return true;
    }
    return false;
}

// The encoding a byte-order mark at the start of bytes names, and the mark's length; 0 without one.
qsizetype MarkAtStart(QByteArrayView bytes, TextEncoding* encoding) {
    if (bytes.startsWith(QByteArrayView(kBom, 3))) {
        *encoding = TextEncoding::Utf8;
        return 3;
    }
    if (bytes.startsWith(QByteArrayView(kBomUtf16LE, 2)) ||
        bytes.startsWith(QByteArrayView(kBomUtf16BE, 2))) {
        *encoding =
            bytes.startsWith(QByteArrayView(kBomUtf16LE, 2)) ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
        return 2;
    }
    return 0;
}

// The length a UTF-8 sequence starting with c would have; 0 when c starts none.
qsizetype Utf8LeadLength(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 0;
}

// Single-byte text (after any mark) fed a piece at a time: whether it is UTF-8 holding multi-byte
// sequences, and how many line ends it has (a CR LF pair is one).
struct TextScan {
    bool countLines = true;
    bool validUtf8 = true;
    bool multiByte = false;
    qsizetype lineEnds = 0;

    // Returns how much of data was used: a CR or a UTF-8 sequence at its very end waits for the next
    // piece, unless atEnd.
    qsizetype feed(QByteArrayView data, bool atEnd) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data());
        const qsizetype n = data.size();
        qsizetype i = 0;
        while (i < n && (countLines || validUtf8)) {
            const unsigned char c = p[i];
            if (c == '\n') {
                ++lineEnds;
            } else if (c == '\r') {
                if (i + 1 == n && !atEnd)
                    break; // an LF may follow in the next piece
                lineEnds += i + 1 == n || p[i + 1] != '\n';
            } else if (c >= 0x80 && validUtf8) {
                const qsizetype expected = Utf8LeadLength(c);
                if (expected > 0 && i + expected > n && !atEnd)
                    break; // the sequence goes on in the next piece
                char32_t codePoint = 0;
                const qsizetype len = Utf8Sequence(p + i, n - i, &codePoint);
                if (len == 0) {
                    validUtf8 = false;
                } else {
                    multiByte = true;
                    i += len;
                    continue;
                }
            }
            ++i;
        }
        return atEnd ? n : i;
    }
    TextEncoding encoding() const {
        return validUtf8 && multiByte ? TextEncoding::Utf8 : TextEncoding::Windows1250;
    }
};

// Splits single-byte text at CR LF, LF or CR and appends each line, decoded, to lines. Returns how much of
// data was used: the last line, unless atEnd, waits for the next piece (and so does a CR at the very end).
template <typename Decode>
qsizetype AppendDecodedLines(QStringList& lines, QByteArrayView data, bool atEnd, Decode decode) {
    const char* p = data.data();
    const qsizetype n = data.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c != '\r' && c != '\n')
            continue;
        if (c == '\r' && i + 1 == n && !atEnd)
            return start; // an LF may follow in the next piece
        lines.append(decode(data.sliced(start, i - start)));
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (atEnd && start < n)
        lines.append(decode(data.sliced(start)));
    return atEnd ? n : start;
}

// Decodes one line of content's single-byte encoding, counting stray bytes in content.
auto LineDecoder(TextFileContent& content) {
    return [&content](QByteArrayView line) {
        return content.encoding == TextEncoding::Utf8 ? DecodeUtf8(line, &content.invalidBytes)
                                                      : DecodeWindows1250(line);
    };
}

} // namespace

namespace detail {

bool Windows1250TableFromIcu() {
    return Page().fromIcu;
}

QString Windows1250TableInUse() {
    const CodePage& page = Page();
    return QString(reinterpret_cast<const QChar*>(page.toUnicode.data()), 256);
}

QString Windows1250BuiltInTable() {
    QString table(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        table[b] = QChar(b < 128 ? char16_t(b) : kHighHalf[b - 128]);
    return table;
}

} // namespace detail

QString DecodeWindows1250(QByteArrayView bytes) {
    const CodePage& page = Page();
    QString result(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        out[i] = page.toUnicode[in[i]];
    return result;
}

namespace {

// Appends the Windows-1250 bytes of text to out, one substitute for each character the code page lacks.
void AppendWindows1250(QByteArray& out, QStringView text, char substitute, bool* ok) {
    const CodePage& page = Page();
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* o = out.data() + at;
    bool all = true;
    const char16_t* in = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t u = in[i];
        if (Encodable(page, u)) {
            *o++ = char(page.fromUnicode[u]);
            continue;
        }
        all = false;
        *o++ = substitute;
        // A character outside the BMP is one character: one substitute for its surrogate pair.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
            ++i;
    }
    out.truncate(o - out.constData());
    if (ok)
        *ok = all;
}

QByteArray EncodeWindows1250With(QStringView text, char substitute, bool* ok) {
    QByteArray result;
    AppendWindows1250(result, text, substitute, ok);
    return result;
}

} // namespace

QByteArray EncodeWindows1250(QStringView text, bool* ok) {
    return EncodeWindows1250With(text, kSubstitute, ok);
}

bool CanEncodeWindows1250(QStringView text) {
    const CodePage& page = Page();
    for (const QChar c : text) {
        if (!Encodable(page, c.unicode()))
            return false;
    }
    return true;
}

TextEncoding DetectTextEncoding(QByteArrayView bytes, bool* hasBom) {
    TextEncoding marked = TextEncoding::Windows1250;
    const bool bom = MarkAtStart(bytes, &marked) > 0;
    if (hasBom)
        *hasBom = bom;
    if (bom)
        return marked;
    TextScan scan;
    scan.countLines = false;
    scan.feed(bytes, true);
    return scan.encoding();
}

QStringList SplitLines(QStringView text) {
    QStringList lines;
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype ends = 0;
    for (qsizetype i = 0; i < n; ++i)
        ends += p[i] == u'\n' || p[i] == u'\r';
    lines.reserve(ends + 1); // at most; saves regrowing the list for 100 000-line files
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = p[i];
        if (c != u'\r' && c != u'\n') {
            ++i;
            continue;
        }
        lines.append(text.mid(start, i - start).toString());
        i += (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ? 2 : 1;
        start = i;
    }
    if (start < n)
        lines.append(text.mid(start).toString());
    return lines;
}

TextFileContent DecodeTextFile(QByteArrayView bytes) {
    TextFileContent content;
    // Only the first mark names the encoding; a second one is text and must survive a save.
    const qsizetype mark = MarkAtStart(bytes, &content.encoding);
    content.bom = mark > 0;
    const QByteArrayView text = bytes.sliced(mark);
    if (IsUtf16(content.encoding)) {
        content.lines =
            DecodeUtf16Lines(text, content.encoding == TextEncoding::Utf16BE, &content.invalidBytes);
        return content;
    }
    // Line ends are single bytes in both encodings and never part of a multi-byte sequence, so the
    // bytes are split first and each line decoded on its own: no copy of the whole text is made.
    TextScan scan;
    scan.feed(text, true);
    if (!content.bom)
        content.encoding = scan.encoding();
    content.lines.reserve(scan.lineEnds + 1);
    AppendDecodedLines(content.lines, text, true, LineDecoder(content));
    return content;
}

QByteArray ByteOrderMark(TextEncoding encoding, bool bom) {
    // Windows-1250 has no byte-order mark: the flag means nothing for it.
    if (!bom)
        return {};
    switch (encoding) {
    case TextEncoding::Utf8:
        return QByteArray(kBom, 3);
    case TextEncoding::Utf16LE:
        return QByteArray(kBomUtf16LE, 2);
    case TextEncoding::Utf16BE:
        return QByteArray(kBomUtf16BE, 2);
    case TextEncoding::Windows1250:
        break;
    }
    return {};
}

void AppendEncodedLine(QByteArray& out, QStringView line, TextEncoding encoding, bool* ok) {
    bool lineOk = true;
    if (IsUtf16(encoding)) {
        // Every code unit has its UTF-16 form, an unpaired surrogate read from the file too.
        AppendUtf16(out, line, encoding == TextEncoding::Utf16BE);
        AppendUtf16(out, u"\r\n", encoding == TextEncoding::Utf16BE);
        return;
    }
    if (encoding == TextEncoding::Utf8) {
        // Unpaired surrogates have no UTF-8 form; the converter writes a substitute for them.
        lineOk = !HasUnpairedSurrogate(line);
        out.append(line.toUtf8());
    } else {
        // In a file 0x1A is the DOS end-of-file mark, where some viewers stop reading.
        AppendWindows1250(out, line, '?', &lineOk);
    }
    out.append("\r\n", 2);
    if (ok && !lineOk)
        *ok = false;
}

QByteArray EncodeTextFile(const QStringList& lines, TextEncoding encoding, bool bom, bool* ok) {
    qsizetype total = 0;
    for (const QString& line : lines)
        total += line.size() + 2;
    QByteArray result = ByteOrderMark(encoding, bom);
    result.reserve(IsUtf16(encoding)                ? 2 * total + 2
                   : encoding == TextEncoding::Utf8 ? total + total / 4 + 3
                                                    : total);
    bool all = true;
    for (const QString& line : lines)
        AppendEncodedLine(result, line, encoding, &all);
    if (ok)
        *ok = all;
    return result;
}

namespace {

// Reads device to its end in blocks of blockBytes. consume(data, atEnd) returns how many bytes of data
// it used (the rest comes again, with the next block behind it), or -1 to stop. False when more than
// maxBytes arrive.
template <typename Consume>
bool ReadInBlocks(QIODevice& device, const QString& path, qint64 maxBytes, qsizetype blockBytes,
                  Consume consume) {
    QByteArray buffer(std::max<qsizetype>(blockBytes, 4), Qt::Uninitialized);
    qsizetype held = 0;
    qint64 total = 0;
    for (;;) {
        if (held == buffer.size())
            buffer.resize(2 * buffer.size()); // a line longer than a block
        const qint64 n = device.read(buffer.data() + held, buffer.size() - held);
        if (n < 0)
            throw FileError(kCannotReadFile, {path}, FileFailure(errno, device.errorString()));
        total += n;
        if (total > maxBytes)
            return false;
        held += static_cast<qsizetype>(n);
        const bool atEnd = n == 0;
        const qsizetype used = consume(QByteArrayView(buffer.constData(), held), atEnd);
        if (used < 0 || atEnd)
            return true;
        std::memmove(buffer.data(), buffer.constData() + used, static_cast<size_t>(held - used));
        held -= used;
    }
}

} // namespace

std::optional<TextFileContent> ReadTextLines(QIODevice& file, const QString& path, qint64 maxBytes,
                                             qsizetype blockBytes) {
    // First pass: the encoding (as DetectTextEncoding decides it) and the number of lines.
    TextFileContent content;
    qsizetype mark = -1; // not looked at yet
    TextScan scan;
    auto first = [&](QByteArrayView data, bool atEnd) -> qsizetype {
        qsizetype used = 0;
        if (mark < 0) {
            if (data.size() < 3 && !atEnd)
                return 0;
            mark = MarkAtStart(data, &content.encoding);
            if (IsUtf16(content.encoding))
                return -1;
            used = mark;
        }
        return used + scan.feed(data.sliced(used), atEnd);
    };
    if (!ReadInBlocks(file, path, maxBytes, blockBytes, first))
        return std::nullopt;
    if (!file.seek(0))
        throw FileError(kCannotReadFile, {path}, FileFailure(errno, file.errorString()));
    if (IsUtf16(content.encoding)) {
        // Rare, and its line ends are two bytes wide: decoded whole.
        QByteArray bytes;
        auto gather = [&bytes](QByteArrayView data, bool) -> qsizetype {
            bytes.append(data);
            return data.size();
        };
        if (!ReadInBlocks(file, path, maxBytes, blockBytes, gather))
            return std::nullopt;
        return DecodeTextFile(bytes);
    }
    content.bom = mark > 0;
    if (!content.bom)
        content.encoding = scan.encoding();

    // Second pass: each line decoded on its own, as DecodeTextFile does.
    content.lines.reserve(scan.lineEnds + 1);
    qsizetype skip = mark;
    auto second = [&](QByteArrayView data, bool atEnd) -> qsizetype {
        qsizetype used = 0;
        if (skip > 0) {
            if (data.size() < skip && !atEnd)
                return 0;
            used = std::min(skip, data.size());
            skip = 0;
        }
        return used + AppendDecodedLines(content.lines, data.sliced(used), atEnd, LineDecoder(content));
    };
    if (!ReadInBlocks(file, path, maxBytes, blockBytes, second))
        return std::nullopt;
    return content;
}

TextFileContent LoadTextFile(const QString& path) {
    QFile file;
    OpenRegularFile(file, path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(kCannotReadFile, {path}, FileFailure(errno, file.errorString()));
    return DecodeTextFile(bytes);
}

std::optional<TextFileContent> ReadTextFile(const QString& path, QString* error) {
    try {
        return LoadTextFile(path);
    } catch (const FileError& e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

void SaveTextFile(const QString& path, const QStringList& lines, TextEncoding encoding, bool bom,
                  bool allowLossy) {
    bool ok = true;
    const QByteArray bytes = EncodeTextFile(lines, encoding, bom, &ok);
    if (!ok && !allowLossy)
        throw FileError(kTextNotEncodable, {path});
    WriteFileAtomically(path, bytes);
}

bool WriteTextFile(const QString& path, const QStringList& lines, TextEncoding encoding, bool bom,
                   QString* error, bool allowLossy) {
    try {
        SaveTextFile(path, lines, encoding, bom, allowLossy);
        return true;
    } catch (const Error& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace vantrel
