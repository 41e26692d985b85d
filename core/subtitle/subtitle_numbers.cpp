#include "core/subtitle/subtitle_numbers.h"

#include "core/util/error.h"

#include <algorithm>
#include <limits>

namespace vantrel {

namespace {

[[noreturn]] void notAnInteger(QStringView text) {
    throw ConversionError(kNotAnIntegerMessage, {text.toString()});
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

int32_t ParseTimeComponent(QStringView text) {
    QStringView rest = text;
    if (rest.startsWith(u'0'))
        rest = rest.mid(1);
    if (rest.isEmpty()) {
        // "0" alone reads as the empty rest: a number only when something was removed.
        if (!text.isEmpty())
            return 0;
        notAnInteger(text);
    }
    bool ok = false;
    const int value = rest.toInt(&ok, 10);
    if (!ok || rest.at(0).isSpace() || rest.back().isSpace())
        notAnInteger(text);
    return value;
}

int64_t ParseFrameNumber(QStringView text) {
    QStringView digits = text;
    while (!digits.isEmpty() && digits.front() == u' ')
        digits = digits.mid(1);
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok, 10);
    if (!ok || digits.isEmpty() || digits.back().isSpace())
        notAnInteger(text.trimmed());
    return value;
}

int64_t ParseFrameDigits(QStringView text) {
    QString squeezed;
    squeezed.reserve(text.size());
    for (QChar c : text) {
        if (c != u' ')
            squeezed.append(c);
    }
    return ParseFrameNumber(squeezed);
}

int32_t ParseWholeNumber(QStringView text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        notAnInteger(text);
    return value;
}

int TimeOfDayComponent(QStringView part, int limit, const QString& whole) {
    if (part.isEmpty() || part.size() > 2)
        throw ConversionError(kNotATimeMessage, {whole});
    int value = 0;
    for (QChar c : part) {
        if (!isDigit(c))
            throw ConversionError(kNotATimeMessage, {whole});
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value >= limit)
        throw ConversionError(kNotATimeMessage, {whole});
    return value;
}

int64_t CheckedAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw ConversionError(kOutOfRangeMessage);
    return sum;
}

int64_t CheckedSub(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        throw ConversionError(kOutOfRangeMessage);
    return difference;
}

SplitTime SplitSeconds(int64_t seconds) {
    SplitTime t;
    t.hours = static_cast<int>(seconds / 3600);
    t.minutes = static_cast<int>(seconds / 60 % 60);
    t.seconds = static_cast<int>(seconds % 60);
    return t;
}

int64_t Wrap16(int64_t seconds) {
    return static_cast<int64_t>(static_cast<uint64_t>(seconds) & 0xFFFFu);
}

int64_t WrapToDay(int64_t seconds) {
    constexpr int64_t kDay = 24 * 3600;
    const int64_t r = seconds % kDay;
    return r < 0 ? r + kDay : r;
}

void AppendNumber(QString& out, int64_t value) {
    char16_t digits[20];
    int n = 0;
    uint64_t magnitude =
        value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        out.append(QChar(u'-'));
    std::reverse(digits, digits + n);
    out.append(reinterpret_cast<const QChar*>(digits), n);
}

void AppendHMSText(QString& out, int64_t seconds) {
    const SplitTime t = SplitSeconds(Wrap16(seconds));
    AppendNumber(out, t.hours);
    out.append(QChar(u':'));
    AppendNumber(out, t.minutes);
    out.append(QChar(u':'));
    AppendNumber(out, t.seconds);
}

QString HMSText(int64_t seconds) {
    QString out;
    AppendHMSText(out, seconds);
    return out;
}

} // namespace vantrel
