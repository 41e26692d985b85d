#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// Numbers read from and written into the texts of subtitle rows: the integer parsers every timing
// operation uses (one error message for all of them) and the one split of a count of seconds into
// hours, minutes and seconds.
namespace vantrel {

// The message of a text that should be a whole number; %1 is the text.
inline const QString kNotAnIntegerMessage = QStringLiteral("'%1' nie jest poprawną liczbą całkowitą");
// The message of a time of day that is not one (hours 24 or more, a component that is not a number).
inline const QString kNotATimeMessage = QStringLiteral("'%1' nie jest poprawnym czasem");
// A result that does not fit the numbers the table holds (a frame shifted past the 64-bit limit).
inline const QString kOutOfRangeMessage = QStringLiteral("Wartość poza zakresem");
// A frame-rate field that holds no frame rate.
inline const QString kNotAFrameRateMessage =
    QStringLiteral("'%1' nie jest poprawną liczbą klatek na sekundę");

// A time component as timing arithmetic reads it: one leading "0" removed, the rest a decimal integer
// ('05' 5, '007' 7, '0' 0). Throws ConversionError for an empty text or one that is not a number.
int32_t ParseTimeComponent(QStringView text);
// A frame text as conversion reads it: leading spaces skipped, then a decimal integer. Throws
// ConversionError otherwise.
int64_t ParseFrameNumber(QStringView text);
// A frame text as a shift reads it: every space removed first (' 1 00' is 100).
int64_t ParseFrameDigits(QStringView text);
// A component as the line operations read it: surrounding spaces allowed, a decimal integer.
int32_t ParseWholeNumber(QStringView text);
// One component of a time of day: one or two digits, below limit; throws ConversionError naming whole.
int TimeOfDayComponent(QStringView part, int limit, const QString& whole);

// a + b and a - b, throwing ConversionError instead of overflowing.
int64_t CheckedAdd(int64_t a, int64_t b);
int64_t CheckedSub(int64_t a, int64_t b);

// Hours, minutes and seconds of a count of seconds, as the table stores times (hours not wrapped: the
// callers wrap first, to a day or to the 16-bit count of the original arithmetic).
struct SplitTime {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};
SplitTime SplitSeconds(int64_t seconds);
// The 16-bit wrap of the original arithmetic: counts of 65536 s and more start again from 0.
int64_t Wrap16(int64_t seconds);
// The wrap of a time of day: 24 hours and more continue from 0.
int64_t WrapToDay(int64_t seconds);
// The three numbers of Wrap16(seconds) joined by ":" without padding ('0:1:5'), appended to out.
void AppendHMSText(QString& out, int64_t seconds);
QString HMSText(int64_t seconds);
// Appends the decimal text of value (as QString::number writes it), without a temporary string.
void AppendNumber(QString& out, int64_t value);

} // namespace vantrel
