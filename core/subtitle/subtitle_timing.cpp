#include "core/subtitle/subtitle_timing.h"

#include "core/subtitle/subtitle_numbers.h"
#include "core/util/error.h"

#include <algorithm>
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
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder < 0) {
        // Floor division, so the remainder counts up from the quotient.
        quotient -= 1;
        remainder += denominator;
    }
    const __int128 twice = remainder * 2;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0))
        quotient += 1;
    if (quotient > std::numeric_limits<int64_t>::max() || quotient < std::numeric_limits<int64_t>::min())
        throw ConversionError(kOutOfRangeMessage);
    return static_cast<int64_t>(quotient);
}

int timeOfDay(const SubtitleLine& line, bool end) {
    const QString whole = line.timeDisplay(end);
    const C h = end ? C::EndHours : C::StartHours;
    const C m = end ? C::EndMinutes : C::StartMinutes;
    const C s = end ? C::EndSeconds : C::StartSeconds;
    return line.timeOfDayPart(h, 24, whole) * 3600 + line.timeOfDayPart(m, 60, whole) * 60 +
           line.timeOfDayPart(s, 60, whole);
}

void appendFrame(QString& out, const SubtitleLine& line, C column) {
    line.appendFrameWithoutSpaces(out, column);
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
            if (mantissa > std::numeric_limits<int64_t>::max() / 10)
                notAFrameRate(fpsText);
            mantissa = mantissa * 10 + (c.unicode() - u'0');
            ++digits;
            if (separator)
                ++fractionDigits;
        } else if ((c == u'.' || c == u',') && !separator) {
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
            if (exponent > 40)
                notAFrameRate(fpsText);
        }
        if (expDigits == 0)
            notAFrameRate(fpsText);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (digits == 0 || i != t.size() || negative || mantissa == 0)
        notAFrameRate(fpsText);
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
    return divideRoundingEven(static_cast<__int128>(frame) * fps.denominator, fps.numerator);
}

int64_t SecondsToFrame(int64_t seconds, const FrameRate& fps) {
    return divideRoundingEven(static_cast<__int128>(seconds) * fps.numerator, fps.denominator);
}

QStringList ShiftModeTexts() {
    return {QStringLiteral("dla wszystkich napisów"), QStringLiteral("od zaznaczonego do końca"),
            QStringLiteral("od początku do zaznaczonego")};
}

SubtitleLine ShiftedLine(const SubtitleLine& line, SubtitleFormat format, int seconds, int64_t frames) {
    SubtitleLine row = line;
    if (IsFrameFormat(format)) {
        const int64_t start = CheckedAdd(line.frameDigits(C::StartFrame), frames);
        const int64_t end = CheckedAdd(line.frameDigits(C::EndFrame), frames);
        row.setFrame(C::StartFrame, start);
        row.setFrame(C::EndFrame, end);
        return row;
    }
    const int start = timeOfDay(line, false);
    const bool withEnd = format == SubtitleFormat::PowerDivX;
    const int end = withEnd ? timeOfDay(line, true) : 0;
    row.setStartTime(WrapToDay(int64_t(start) + seconds));
    if (withEnd)
        row.setEndTime(WrapToDay(int64_t(end) + seconds));
    return row;
}

void ShiftLine(SubtitleDocument& document, int storedRow, int durationSeconds, const FrameRate& fps) {
    const SubtitleFormat format = document.tableFormat();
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
    if (!frames && (durationSeconds < 0 || durationSeconds > 59))
        throw ConversionError(kNotATimeMessage, {QStringLiteral("00:00:%1").arg(durationSeconds)});
    const int64_t frameShift = frames ? SecondsToFrame(durationSeconds, ReadFps(fpsText)) : 0;
    const int secondShift = frames ? 0 : durationSeconds;
    // A shift of every row is one reset for a grid; a partial one is one change over its rows.
    std::optional<SubtitleBatch> batch;
    if (mode == ShiftMode::All)
        batch.emplace(document);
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
        document.shiftStoredRows(
            from, to,
            [&](const SubtitleLine& row) {
                SubtitleLine line = ShiftedLine(row, format, secondShift, frameShift);
                callbacks.doYield();
                return line;
            },
            secondShift, frameShift);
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
    if (!current)
        return fields;
    QString* senderText = nullptr;
    switch (sender) {
    case C::StartHours:
        senderText = &fields.start.hours;
        break;
    case C::StartMinutes:
        senderText = &fields.start.minutes;
        break;
    case C::StartSeconds:
        senderText = &fields.start.seconds;
        break;
    case C::EndHours:
        senderText = &fields.end.hours;
        break;
    case C::EndMinutes:
        senderText = &fields.end.minutes;
        break;
    case C::EndSeconds:
        senderText = &fields.end.seconds;
        break;
    case C::StartFrame:
        senderText = &fields.start.frame;
        break;
    case C::EndFrame:
        senderText = &fields.end.frame;
        break;
    case C::Text:
        break;
    }
    if (senderText)
        *senderText = PadTwoDigits(*senderText);

    const SubtitleFormat format = document.tableFormat();
    SubtitleLine row = *current;
    if (IsFrameFormat(format)) {
        row.setValue(C::StartFrame, fields.start.frame);
        row.setValue(C::EndFrame, fields.end.frame);
    } else {
        row.setValue(C::StartHours, fields.start.hours);
        row.setValue(C::StartMinutes, fields.start.minutes);
        row.setValue(C::StartSeconds, fields.start.seconds);
        if (format == SubtitleFormat::PowerDivX) {
            row.setValue(C::EndHours, fields.end.hours);
            row.setValue(C::EndMinutes, fields.end.minutes);
            row.setValue(C::EndSeconds, fields.end.seconds);
        }
    }
    row.text = fields.text;
    document.setCurrentLine(row);
    return CurrentLineFields(document);
}

EndFieldMinimums EndMinimums(const LineFields& fields) {
    EndFieldMinimums m;
    m.hours = fields.start.hours.toInt();
    m.minutes = fields.start.minutes.toInt();
    m.seconds = fields.start.seconds.toInt();
    m.frame = fields.start.frame.toLongLong();
    return m;
}

} // namespace vantrel
