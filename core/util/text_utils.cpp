#include "core/util/text_utils.h"

#include "core/util/error.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vantrel {

QString DeleteSpaces(const QString& text) {
    return DeleteChar(text, QLatin1Char(' '));
}

QString DeleteChar(const QString& text, QChar c) {
    QString result = text;
    result.remove(c);
    return result;
}

QString ReplaceChar(const QString& text, QChar a, QChar b) {
    QString result = text;
    result.replace(a, b);
    return result;
}

QString ReplaceAll(const QString& text, const QString& search, const QString& replacement) {
    if (search.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(search, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        result.append(QStringView(text).mid(from, at - from));
        result.append(replacement);
        from = at + search.size();
    }
    result.append(QStringView(text).mid(from));
    return result;
}

namespace {

// Upper case character by character, so positions in the upper-cased text stay those of the original
// (QString::toUpper may lengthen a text, e.g. "ß" becomes "SS").
QString UpperSameLength(QStringView text) {
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = text[i].toUpper();
    return result;
}

} // namespace

QString ReplaceTextAll(const QString& text, const QString& search, const QString& replacement) {
    if (search.isEmpty())
        return text;
    const QString upperSearch = UpperSameLength(search);
    const QString upperReplacement = UpperSameLength(replacement);
    QString result = text;
    QString upper = UpperSameLength(result);

    // A replacement holding the search text would make restarting from the beginning run forever;
    // such a pair is replaced in one pass instead.
    const bool restart = !upperReplacement.contains(upperSearch);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = upper.indexOf(upperSearch, from);
        if (at < 0)
            break;
        result.replace(at, search.size(), replacement);
        upper.replace(at, search.size(), upperReplacement);
        // Restarting at the beginning only finds matches that overlap the inserted text: anything
        // wholly before it was not a match before either. So resuming a search length back is the same.
        from = restart ? std::max<qsizetype>(0, at - search.size() + 1) : at + replacement.size();
    }
    return result;
}

int CountChar(const QString& text, QChar c) {
    return int(text.count(c));
}

int NthCharPos(const QString& text, QChar c, int n) {
    if (n < 1)
        return -1;
    int seen = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == c && ++seen == n)
            return int(i + 1);
    }
    return -1;
}

QString PadLeft(const QString& text, int width, QChar fill) {
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), fill) + text;
}

QString RemoveExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

void ChangeExtension(QString& name, const QString& extensionWithoutDot) {
    name = RemoveExtension(name) + QLatin1Char('.') + extensionWithoutDot;
}

QString CleanFileName(const QString& text) {
    QString result = text;
    for (const QChar c : {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        result.remove(c);
    return result;
}

QString ListFiles(const QString& folder, const QString& mask, bool withoutExtension) {
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Without QDir::CaseSensitive the mask matches regardless of letter case, as masks do on Windows.
    const QFileInfoList entries = dir.entryInfoList(
        QStringList{mask}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::NoSort);
    QStringList names;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            continue;
        names.append(entry.fileName());
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    QString result;
    for (const QString& name : names) {
        result += withoutExtension ? RemoveExtension(name) : name;
        result += QLatin1String("\r\n");
    }
    return result;
}

int64_t FileSizeOf(const QString& fileName) {
    if (fileName.isEmpty())
        return -1;
    const QFileInfo info(QDir::current().absoluteFilePath(fileName));
    if (!info.exists() || info.isDir())
        return -1;
    return int64_t(info.size());
}

// Numbers

int32_t BinToInt(const QString& bits) {
    uint32_t value = 0;
    const qsizetype n = bits.size();
    for (qsizetype k = 0; k < n && k < 32; ++k) {
        if (bits[n - 1 - k] != QLatin1Char('0'))
            value |= uint32_t(1) << k;
    }
    return int32_t(value);
}

QString Int64ToBin(int64_t value) {
    uint64_t v = uint64_t(value);
    QString result;
    while (v != 0) {
        result.prepend(QLatin1Char((v & 1) ? '1' : '0'));
        v >>= 1;
    }
    return result;
}

QString Int64ToBinWidth(int width, int64_t value) {
    return PadLeft(Int64ToBin(value), width, QLatin1Char('0'));
}

namespace {

// Reads hexadecimal digits (leading blanks allowed, as the system's integer reader allows them) into at
// most maxBits bits; anything else is a conversion error.
uint64_t ParseHex(const QString& hex, int maxBits) {
    qsizetype i = 0;
    while (i < hex.size() && hex[i] == QLatin1Char(' '))
        ++i;
    if (i == hex.size())
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(hex));
    uint64_t value = 0;
    for (; i < hex.size(); ++i) {
        const char16_t c = hex[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(hex));
        if ((value >> (maxBits - 4)) != 0)
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(hex));
        value = (value << 4) | uint64_t(digit);
    }
    return value;
}

} // namespace

QString HexToBin(const QString& hex) {
    return Int64ToBin(int64_t(ParseHex(hex, 64)));
}

int32_t HexToInt(const QString& hex) {
    return int32_t(uint32_t(ParseHex(hex, 32)));
}

QString IntToHexWidth(int32_t value, int digits) {
    return PadLeft(QString::number(uint32_t(value), 16).toUpper(), digits, QLatin1Char('0'));
}

QString Int64ToHexWidth(int digits, int64_t value) {
    return PadLeft(QString::number(uint64_t(value), 16).toUpper(), digits, QLatin1Char('0'));
}

QString ReverseHexBytes(const QString& hex) {
    QString result;
    result.reserve(hex.size());
    qsizetype i = hex.size();
    while (i >= 2) {
        result.append(hex[i - 2]);
        result.append(hex[i - 1]);
        i -= 2;
    }
    if (i == 1)
        result.append(hex[0]);
    return result;
}

double StrToFloatComma(const QString& text) {
    QString t = text.trimmed();
    // Both separators mean the decimal point; only plain decimal notation is a number here (no "inf",
    // "nan" or digit grouping).
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool plain = !t.isEmpty();
    for (const QChar c : std::as_const(t)) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'+' || u == u'-' || u == u'e' || u == u'E')) {
            plain = false;
            break;
        }
    }
    bool ok = false;
    const double value = plain ? t.toDouble(&ok) : 0.0;
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

// Times

void SecondsToHMS(uint16_t seconds, THMSTime& time) {
    time.Hours = seconds / 3600;
    time.Minutes = (seconds / 60) % 60;
    time.Seconds = seconds % 60;
}

uint16_t HMSToSeconds(const THMSTime& time) {
    const uint32_t total =
        uint32_t(time.Hours) * 3600u + uint32_t(time.Minutes) * 60u + uint32_t(time.Seconds);
    return uint16_t(total);
}

} // namespace vantrel
