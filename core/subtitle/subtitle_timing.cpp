/*
 * Exact timing arithmetic and the two timing corrections over a SubtitleDocument. ReadFps turns
 * the frame-rate text into an exact decimal FrameRate, and FrameToSeconds and SecondsToFrame round
 * through divideRoundingEven. ShiftTimes validates the amount, switches the sort off, picks a
 * stored range from the mode and hands it to the document's shiftStoredRows. ShiftLine moves one
 * row through ShiftedLine. The edit-field functions read the current row into LineFields, post
 * back the one field that changed, and compute the lowest value an end field may be spun down to.
 */
#include "core/subtitle/subtitle_timing.h"

#include "core/subtitle/subtitle_numbers.h"
#include "core/util/error.h"

#include <algorithm>
#include <array>
#include <limits>

namespace vantrel {

namespace {

using C = SubtitleColumn;

[[noreturn]] void notAFrameRate(const QString& text) {
    throw ConversionError(kNotAFrameRateMessage, {text});
}

// numerator / denominator rounded to the nearest integer, halfway cases to the even one. The
// denominator is positive.
int64_t divideRoundingEven(__int128 numerator, __int128 denominator) {
    // C++ division truncates toward zero, so for a negative numerator the quotient is one too high
    // and the remainder negative; the branch below turns this into floor division.
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder < 0) {
        // Floor division, so the remainder counts up from the quotient.
        quotient -= 1;
        remainder += denominator;
    }
    // Comparing twice the remainder with the denominator avoids a fractional half. For 7/2:
    // quotient 3, remainder 1, twice 2 equals 2 and 3 is odd, giving 4; for 5/2 the quotient 2 is
    // even and stays. For -7/2: truncation gives -3 rem -1, floor gives -4 rem 1, and -4 is even,
    // so -4.
    const __int128 twice = remainder * 2;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0))
        quotient += 1;
    // The 128-bit intermediate can exceed 64 bits (a large frame times a large numerator); only
    // the final result is range-checked.
    if (quotient > std::numeric_limits<int64_t>::max() || quotient < std::numeric_limits<int64_t>::min())
        throw ConversionError(kOutOfRangeMessage);
    return static_cast<int64_t>(quotient);
}

int timeOfDay(const SubtitleLine& line, bool end) {
    const QString whole = line.timeDisplay(end);
    const C h = end ? C::EndHours : C::StartHours;
    const C m = end ? C::EndMinutes : C::StartMinutes;
    const C s = end ? C::EndSeconds : C::StartSeconds;
    // Each component is read by timeOfDayPart with its bound (24 hours, 60 minutes, 60 seconds)
    // and the whole display text, then summed into seconds since midnight: 01:02:03 gives 3723.
    return line.timeOfDayPart(h, 24, whole) * 3600 + line.timeOfDayPart(m, 60, whole) * 60 +
           line.timeOfDayPart(s, 60, whole);
}

void appendFrame(QString& out, const SubtitleLine& line, C column) {
    line.appendFrameWithoutSpaces(out, column);
}

// The field of the edit fields that edits column.
QString fieldText(const LineFields& fields, C column) {
    switch (column) {
    case C::StartHours:
        return fields.start.hours;
    case C::StartMinutes:
        return fields.start.minutes;
    case C::StartSeconds:
        return fields.start.seconds;
    case C::EndHours:
        return fields.end.hours;
    case C::EndMinutes:
        return fields.end.minutes;
    case C::EndSeconds:
        return fields.end.seconds;
    case C::StartFrame:
        return fields.start.frame;
    case C::EndFrame:
        return fields.end.frame;
    // Text leaves the switch and takes the fall-through return of the text field.
    case C::Text:
        break;
    }
    return fields.text;
}

// A value made of decimal digits only, as a number; nullopt for anything else.
std::optional<int64_t> plainNumber(const QString& text) {
    // At most 15 digits keeps the value below 10^15, far inside int64_t, so the loop cannot
    // overflow.
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    int64_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

FrameRate ReadFps(const QString& fpsText) {
    // Sign, digits, one decimal separator ('.' or ','), digits, an optional exponent: read exactly.
    const QString t = fpsText.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
        negative = t.at(i++) == u'-';
    __int128 mantissa = 0;
    int fractionDigits = 0;
    int digits = 0;
    bool separator = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= u'0' && c <= u'9') {
            // Digits are refused once another multiplication by ten would go past the int64_t
            // range, so an over-long digit string is rejected as not a frame rate rather than
            // overflowing.
            if (mantissa > std::numeric_limits<int64_t>::max() / 10)
                notAFrameRate(fpsText);
            mantissa = mantissa * 10 + (c.unicode() - u'0');
            ++digits;
            if (separator)
                ++fractionDigits;
        } else if ((c == u'.' || c == u',') && !separator) {
            // Only the first separator is accepted; a second '.' or ',' ends the number, and the
            // check that all of the text was consumed then rejects it.
            separator = true;
        } else {
            break;
        }
    }
    int exponent = 0;
    if (i < t.size() && (t.at(i) == u'e' || t.at(i) == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
            negativeExponent = t.at(i++) == u'-';
        int expDigits = 0;
        for (; i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9'; ++i, ++expDigits) {
            exponent = exponent * 10 + (t.at(i).unicode() - u'0');
            // Exponents above 40 are refused, which also bounds the scaling loops below.
            if (exponent > 40)
                notAFrameRate(fpsText);
        }
        if (expDigits == 0)
            notAFrameRate(fpsText);
        if (negativeExponent)
            exponent = -exponent;
    }
    // A rate must have at least one digit, no trailing text, no minus sign and a non-zero value,
    // so "-25", "25fps", "." and "0.0" all throw.
    if (digits == 0 || i != t.size() || negative || mantissa == 0)
        notAFrameRate(fpsText);
    // Worked examples: "29,97" has mantissa 2997 and two fraction digits, so scale 2 gives
    // 2997/100. "2.5e3" has mantissa 25, one fraction digit and exponent 3, so scale -2 multiplies
    // the numerator up to 2500 over 1.
    int scale = fractionDigits - exponent; // value = mantissa / 10^scale
    __int128 numerator = mantissa;
    __int128 denominator = 1;
    for (; scale < 0; ++scale) {
        numerator *= 10;
        if (numerator > std::numeric_limits<int64_t>::max())
            notAFrameRate(fpsText);
    }
    for (; scale > 0; --scale) {
        denominator *= 10;
        if (denominator > std::numeric_limits<int64_t>::max())
            notAFrameRate(fpsText);
    }
    return FrameRate{static_cast<int64_t>(numerator), static_cast<int64_t>(denominator)};
}

int64_t FrameToSeconds(int64_t frame, const FrameRate& fps) {
    // Seconds are frames times denominator over numerator; at 29970/1000, frame 300 gives
    // 300000/29970, about 10.01, rounded to 10.
    return divideRoundingEven(static_cast<__int128>(frame) * fps.denominator, fps.numerator);
}

int64_t SecondsToFrame(int64_t seconds, const FrameRate& fps) {
    // At 29970/1000, 3 seconds gives 89910/1000 = 89.91, rounded to 90 frames.
    return divideRoundingEven(static_cast<__int128>(seconds) * fps.numerator, fps.denominator);
}

QStringList ShiftModeTexts() {
    return {QStringLiteral("dla wszystkich napisów"), QStringLiteral("od zaznaczonego do końca"),
            QStringLiteral("od początku do zaznaczonego")};
}

SubtitleLine ShiftedLine(const SubtitleLine& line, SubtitleFormat format, int seconds, int64_t frames) {
    SubtitleLine row = line;
    // Frame formats move both frames by the same count through CheckedAdd; the time fields are
    // left untouched.
    if (IsFrameFormat(format)) {
        const int64_t start = CheckedAdd(line.frameDigits(C::StartFrame), frames);
        const int64_t end = CheckedAdd(line.frameDigits(C::EndFrame), frames);
        row.setFrame(C::StartFrame, start);
        row.setFrame(C::EndFrame, end);
        return row;
    }
    const int start = timeOfDay(line, false);
    // Only PowerDivX stores an end time, so the other time formats shift their start alone.
    // WrapToDay brings a sum past the end of the day back into it.
    const bool withEnd = format == SubtitleFormat::PowerDivX;
    const int end = withEnd ? timeOfDay(line, true) : 0;
    row.setStartTime(WrapToDay(int64_t(start) + seconds));
    if (withEnd)
        row.setEndTime(WrapToDay(int64_t(end) + seconds));
    return row;
}

void ShiftLine(SubtitleDocument& document, int storedRow, int durationSeconds, const FrameRate& fps) {
    const SubtitleFormat format = document.tableFormat();
    // The seconds are converted to frames with the given rate only for frame formats; time formats
    // ignore fps.
    const int64_t frames = IsFrameFormat(format) ? SecondsToFrame(durationSeconds, fps) : 0;
    document.setLine(document.viewIndexOfStored(storedRow),
                     ShiftedLine(document.storedLine(storedRow), format, durationSeconds, frames));
}

void ShiftTimes(SubtitleDocument& document, ShiftMode mode, int durationSeconds, const QString& fpsText,
                const SubtitleCallbacks& callbacks) {
    if (!document.hasTable())
        return;
    const SubtitleFormat format = document.tableFormat();
    const bool frames = IsFrameFormat(format);
    // Time formats accept only 0 to 59 seconds; the error shows the amount as a time text so the
    // message reads like a bad time.
    if (!frames && (durationSeconds < 0 || durationSeconds > 59))
        throw ConversionError(kNotATimeMessage, {QStringLiteral("00:00:%1").arg(durationSeconds)});
    // The frame-rate text is read only for frame formats, so a bad rate text does not stop a shift
    // in a time format.
    const int64_t frameShift = frames ? SecondsToFrame(durationSeconds, ReadFps(fpsText)) : 0;
    const int secondShift = frames ? 0 : durationSeconds;
    // A shift of every row is one reset for a grid; a partial one is one change over its rows.
    std::optional<SubtitleBatch> batch;
    if (mode == ShiftMode::All)
        batch.emplace(document);
    // switchSortOff returns the sort that was active; it is restored on both the normal and the
    // exception path below.
    const std::optional<SubtitleSort> sort = document.switchSortOff();
    // With the sort off, view positions are stored positions.
    int from = 0;
    int to = -1;
    const int current = document.currentRow();
    switch (mode) {
    case ShiftMode::All:
        to = document.rowCount() - 1;
        break;
    case ShiftMode::FromCurrent:
        // Without a current row (an empty table) there is nothing to shift from.
        from = std::max(current, 0);
        // FromCurrent with no current row gives from 0 and to -1, an empty range; ToCurrent with
        // no current row gets to -1 too, and None keeps the empty 0..-1.
        to = current < 0 ? -1 : document.rowCount() - 1;
        break;
    case ShiftMode::ToCurrent:
        to = current;
        break;
    case ShiftMode::None:
        break;
    }
    // The rows are shifted in place; a row that fails still leaves the rows before it shifted.
    try {
        // The callback yields to the caller after each row, keeping a long run responsive.
        document.shiftStoredRows(from, to, secondShift, frameShift, [&] { callbacks.doYield(); });
    } catch (...) {
        document.restoreSort(sort);
        throw;
    }
    document.restoreSort(sort);
}

bool IsSpinField(SubtitleColumn field) {
    return field != SubtitleColumn::Text;
}

LineFields CurrentLineFields(const SubtitleDocument& document) {
    LineFields f;
    const SubtitleLine* row = document.currentLine();
    // With no current row every field stays an empty string.
    if (!row)
        return f;
    f.start.hours = row->startHours();
    f.start.minutes = row->startMinutes();
    f.start.seconds = row->startSeconds();
    appendFrame(f.start.frame, *row, C::StartFrame);
    f.end.hours = row->endHours();
    f.end.minutes = row->endMinutes();
    f.end.seconds = row->endSeconds();
    appendFrame(f.end.frame, *row, C::EndFrame);
    f.text = row->text;
    return f;
}

LineFields EditCurrentLine(SubtitleDocument& document, LineFields fields, SubtitleColumn sender) {
    const SubtitleLine* current = document.currentLine();
    const std::vector<SubtitleColumn> columns = document.columns();
    // A sender that is not one of the document's columns (a frame field in a time format, say)
    // changes nothing, and the fields come back as passed in.
    if (!current || std::find(columns.begin(), columns.end(), sender) == columns.end())
        return fields;
    SubtitleLine row = *current;
    if (sender == C::Text)
        row.text = fields.text;
    else
        row.setValue(sender, PadTwoDigits(fieldText(fields, sender)));
    document.setCurrentLine(row);
    // The fields are read back from the row as stored, so the window shows what the row now holds
    // rather than what was typed.
    return CurrentLineFields(document);
}

std::optional<int64_t> EndStepFloor(const LineFields& fields, SubtitleColumn endField) {
    if (endField == C::EndFrame) {
        const std::optional<int64_t> start = plainNumber(fields.start.frame);
        // For the end frame the floor is simply the start frame.
        return start ? std::optional<int64_t>(*start) : std::nullopt;
    }
    const std::optional<int64_t> h1 = plainNumber(fields.start.hours);
    const std::optional<int64_t> m1 = plainNumber(fields.start.minutes);
    const std::optional<int64_t> s1 = plainNumber(fields.start.seconds);
    if (!h1 || !m1 || !s1)
        return std::nullopt;
    // Start in seconds; the end below is rebuilt without the spun field so only that field's lower
    // bound is sought.
    const int64_t start = *h1 * 3600 + *m1 * 60 + *s1;
    // The end without the field being spun, and what one step of that field is worth.
    int64_t rest = 0;
    int64_t unit = 1;
    const std::array<std::pair<C, int64_t>, 3> parts{
        {{C::EndHours, 3600}, {C::EndMinutes, 60}, {C::EndSeconds, 1}}};
    bool isEndField = false;
    for (const auto& [column, worth] : parts) {
        if (column == endField) {
            unit = worth;
            isEndField = true;
            continue;
        }
        const std::optional<int64_t> part = plainNumber(fieldText(fields, column));
        if (!part)
            return std::nullopt;
        rest += *part * worth;
    }
    // An endField that is none of the three end components leaves isEndField false and gets
    // nullopt.
    if (!isEndField)
        return std::nullopt;
    const int64_t missing = start - rest;
    // Ceiling of the shortfall in steps of the spun field. Start 01:00:30 = 3630, end hours 01 and
    // seconds 10 give rest 3610; spinning minutes (unit 60), missing 20 needs ceil(20/60) = 1, so
    // minutes may go down to 1, giving 01:01:10.
    return missing <= 0 ? 0 : (missing + unit - 1) / unit;
}

} // namespace vantrel
