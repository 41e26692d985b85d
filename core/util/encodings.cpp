#include "core/util/encodings.h"

#include "core/util/encodings_tables.h"

#include "core/platform/safe_file.h"
#include "core/util/error.h"

#include <QFile>
#include <QStringDecoder>

#include <array>
#include <cstring>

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
// U+FFFD. A BOM here is text (the caller has removed the one that marks the encoding).
QString DecodeUtf8(QByteArrayView bytes) {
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

QByteArray EncodeWindows1250(QStringView text, bool* ok) {
    const CodePage& page = Page();
    QByteArray result(text.size(), Qt::Uninitialized);
    char* out = result.data();
    qsizetype o = 0;
    bool all = true;
    const char16_t* in = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t u = in[i];
        if (Encodable(page, u)) {
            out[o++] = char(page.fromUnicode[u]);
            continue;
        }
        all = false;
        out[o++] = kSubstitute;
        // A character outside the BMP is one character: one substitute for its surrogate pair.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
            ++i;
    }
    result.truncate(o);
    if (ok)
        *ok = all;
    return result;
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
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), kBom, 3) == 0) {
        if (hasBom)
            *hasBom = true;
        return TextEncoding::Utf8;
    }
    if (hasBom)
        *hasBom = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    bool multiByte = false;
    qsizetype i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const qsizetype len = Utf8Sequence(p + i, n - i, &codePoint);
        if (len == 0)
            return TextEncoding::Windows1250;
        multiByte = true;
        i += len;
    }
    return multiByte ? TextEncoding::Utf8 : TextEncoding::Windows1250;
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

QStringList DecodeLines(QByteArrayView bytes, TextEncoding encoding) {
    // Line ends are single bytes in both encodings and never part of a multi-byte sequence, so the
    // bytes are split first and each line decoded on its own: no copy of the whole text is made.
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype ends = 0;
    for (qsizetype i = 0; i < n; ++i)
        ends += p[i] == '\n' || p[i] == '\r';
    QStringList lines;
    lines.reserve(ends + 1);
    auto decode = [encoding](QByteArrayView line) {
        return encoding == TextEncoding::Utf8 ? DecodeUtf8(line) : DecodeWindows1250(line);
    };
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const char c = p[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.append(decode(bytes.sliced(start, i - start)));
        i += (c == '\r' && i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < n)
        lines.append(decode(bytes.sliced(start)));
    return lines;
}

TextFileContent DecodeTextFile(QByteArrayView bytes) {
    TextFileContent content;
    content.encoding = DetectTextEncoding(bytes, &content.bom);
    // Only the first BOM marks the encoding; a second one is text and must survive a save.
    const bool skipBom = content.encoding == TextEncoding::Utf8 && content.bom;
    content.lines = DecodeLines(skipBom ? bytes.sliced(3) : bytes, content.encoding);
    return content;
}

QByteArray ByteOrderMark(TextEncoding encoding, bool bom) {
    // Windows-1250 has no byte-order mark: the flag means nothing for it.
    if (bom && encoding == TextEncoding::Utf8)
        return QByteArray(kBom, 3);
    return {};
}

void AppendEncodedLine(QByteArray& out, QStringView line, TextEncoding encoding, bool* ok) {
    bool lineOk = true;
    if (encoding == TextEncoding::Utf8) {
        // Unpaired surrogates have no UTF-8 form; the converter writes a substitute for them.
        lineOk = !HasUnpairedSurrogate(line);
        out.append(line.toUtf8());
    } else {
        out.append(EncodeWindows1250(line, &lineOk));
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
    result.reserve(encoding == TextEncoding::Utf8 ? total + total / 4 + 3 : total);
    bool all = true;
    for (const QString& line : lines)
        AppendEncodedLine(result, line, encoding, &all);
    if (ok)
        *ok = all;
    return result;
}

std::optional<TextFileContent> ReadTextFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return DecodeTextFile(bytes);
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
