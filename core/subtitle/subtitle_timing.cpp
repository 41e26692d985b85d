#include "core/subtitle/subtitle_timing.h"

#include "core/util/error.h"
#include "core/util/text_utils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel {

namespace {

constexpr int kSecondsPerDay = 24 * 3600;

[[noreturn]] void notATime(const QString& text) {
    throw ConversionError(QStringLiteral("'%1' nie jest poprawnym czasem").arg(text));
}

// One component of a time of day: digits only, below limit.
int timeOfDayPart(const QString& part, int limit, const QString& whole) {
    if (part.isEmpty() || part.size() > 2)
        notATime(whole);
    int value = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            notATime(whole);
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value >= limit)
        notATime(whole);
    return value;
}

int timeOfDay(const QString& h, const QString& m, const QString& s) {
    const QString whole = h + u':' + m + u':' + s;
    return timeOfDayPart(h, 24, whole) * 3600 + timeOfDayPart(m, 60, whole) * 60 +
           timeOfDayPart(s, 60, whole);
}

void setTimeOfDay(int seconds, QString& h, QString& m, QString& s) {
    seconds %= kSecondsPerDay;
    h = StoreComponent(PadTwoDigits(QString::number(seconds / 3600)));
    m = StoreComponent(PadTwoDigits(QString::number(seconds / 60 % 60)));
    s = StoreComponent(PadTwoDigits(QString::number(seconds % 60)));
}

int64_t roundEven(long double value) {
    const long double r = std::nearbyint(value);
    if (!std::isfinite(static_cast<double>(r)) ||
        r > static_cast<long double>(std::numeric_limits<int64_t>::max()) ||
        r < static_cast<long double>(std::numeric_limits<int64_t>::min()))
        throw ConversionError(QStringLiteral("Wartość poza zakresem"));
    return static_cast<int64_t>(r);
}

} // namespace

double ReadFps(const QString& fpsText) {
    const double fps = StrToFloatComma(fpsText);
    if (!(fps > 0.0) || !std::isfinite(fps))
        throw ConversionError(QStringLiteral("'%1' nie jest poprawną liczbą klatek na sekundę").arg(fpsText));
    return fps;
}

int32_t StartSeconds(const SubtitleLine& line) {
    return ParseTimeComponent(line.startHours) * 3600 + ParseTimeComponent(line.startMinutes) * 60 +
           ParseTimeComponent(line.startSeconds);
}

int32_t EndSeconds(const SubtitleLine& line) {
    return ParseTimeComponent(line.endHours) * 3600 + ParseTimeComponent(line.endMinutes) * 60 +
           ParseTimeComponent(line.endSeconds);
}

int64_t FrameValue(const QString& frame) {
    QStringView digits(frame);
    while (!digits.isEmpty() && digits.front() == u' ')
        digits = digits.mid(1);
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok, 10);
    if (!ok || digits.isEmpty() || digits.back().isSpace())
        throw ConversionError(QStringLiteral("'%1' nie jest poprawną liczbą całkowitą").arg(frame.trimmed()));
    return value;
}

int64_t FrameToSeconds(int64_t frame, double fps) {
    return roundEven(static_cast<long double>(frame) / static_cast<long double>(fps));
}

int64_t SecondsToFrame(int64_t seconds, double fps) {
    return roundEven(static_cast<long double>(seconds) * static_cast<long double>(fps));
}

QString HMSText(int64_t seconds) {
    THMSTime t;
    SecondsToHMS(static_cast<uint16_t>(static_cast<uint64_t>(seconds) & 0xFFFFu), t);
    return QString::number(t.Hours) + u':' + QString::number(t.Minutes) + u':' + QString::number(t.Seconds);
}

QStringList ShiftModeTexts() {
    return {QStringLiteral("dla wszystkich napisów"), QStringLiteral("od zaznaczonego do końca"),
            QStringLiteral("od początku do zaznaczonego")};
}

namespace {

SubtitleLine shiftedLine(const SubtitleDocument& document, int storedRow, int durationSeconds, double fps) {
    SubtitleLine row = document.storedLine(storedRow);
    const SubtitleFormat format = document.tableFormat();
    if (IsFrameFormat(format)) {
        const int64_t shift = SecondsToFrame(durationSeconds, fps);
        const int64_t start = FrameValue(DeleteSpaces(row.startFrame));
        const int64_t end = FrameValue(DeleteSpaces(row.endFrame));
        row.startFrame = StoreFrame(QString::number(start + shift));
        row.endFrame = StoreFrame(QString::number(end + shift));
    } else {
        if (durationSeconds < 0 || durationSeconds > 59)
            notATime(QStringLiteral("00:00:%1").arg(durationSeconds));
        const int start = timeOfDay(row.startHours, row.startMinutes, row.startSeconds);
        int end = 0;
        const bool withEnd = format == SubtitleFormat::PowerDivX;
        if (withEnd)
            end = timeOfDay(row.endHours, row.endMinutes, row.endSeconds);
        setTimeOfDay(start + durationSeconds, row.startHours, row.startMinutes, row.startSeconds);
        if (withEnd)
            setTimeOfDay(end + durationSeconds, row.endHours, row.endMinutes, row.endSeconds);
    }
    return row;
}

} // namespace

void ShiftLine(SubtitleDocument& document, int storedRow, int durationSeconds, double fps) {
    document.setLine(document.viewIndexOfStored(storedRow),
                     shiftedLine(document, storedRow, durationSeconds, fps));
}

void ShiftTimes(SubtitleDocument& document, ShiftMode mode, int durationSeconds, const QString& fpsText,
                const SubtitleCallbacks& callbacks) {
    if (!document.hasTable())
        return;
    const bool frames = IsFrameFormat(document.tableFormat());
    const double fps = frames ? ReadFps(fpsText) : 0.0;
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
    // The shifted rows are written in one go, so the grid gets one change over the range instead of one
    // per row; a row that fails still leaves the rows before it shifted.
    std::vector<SubtitleLine> shifted;
    if (to >= from)
        shifted.reserve(static_cast<size_t>(to - from + 1));
    try {
        for (int stored = from; stored <= to; ++stored) {
            shifted.push_back(shiftedLine(document, stored, durationSeconds, fps));
            callbacks.doYield();
        }
    } catch (...) {
        document.setLines(from, std::move(shifted));
        document.restoreSort(sort);
        throw;
    }
    document.setLines(from, std::move(shifted));
    document.restoreSort(sort);
}

bool IsSpinField(LineField field) {
    return field != LineField::EditText && field != LineField::EditText1;
}

LineFields CurrentLineFields(const SubtitleDocument& document) {
    LineFields f;
    const SubtitleLine* row = document.currentLine();
    if (!row)
        return f;
    f.H1 = row->startHours;
    f.M1 = row->startMinutes;
    f.S1 = row->startSeconds;
    f.H2 = row->endHours;
    f.M2 = row->endMinutes;
    f.S2 = row->endSeconds;
    f.EditText = row->text;
    f.FS = DeleteSpaces(row->startFrame);
    f.FE = DeleteSpaces(row->endFrame);
    f.EditText1 = row->text;
    return f;
}

LineFields EditCurrentLine(SubtitleDocument& document, LineFields fields, LineField sender) {
    const SubtitleLine* current = document.currentLine();
    if (!current)
        return fields;
    const SubtitleFormat format = document.tableFormat();
    QString* senderText = nullptr;
    switch (sender) {
    case LineField::H1:
        senderText = &fields.H1;
        break;
    case LineField::M1:
        senderText = &fields.M1;
        break;
    case LineField::S1:
        senderText = &fields.S1;
        break;
    case LineField::H2:
        senderText = &fields.H2;
        break;
    case LineField::M2:
        senderText = &fields.M2;
        break;
    case LineField::S2:
        senderText = &fields.S2;
        break;
    case LineField::FS:
        senderText = &fields.FS;
        break;
    case LineField::FE:
        senderText = &fields.FE;
        break;
    case LineField::EditText:
    case LineField::EditText1:
        break;
    }
    if (senderText && IsSpinField(sender))
        *senderText = PadTwoDigits(*senderText);

    SubtitleLine row = *current;
    if (IsFrameFormat(format)) {
        row.startFrame = StoreFrame(fields.FS);
        row.endFrame = StoreFrame(fields.FE);
        row.text = fields.EditText1;
    } else {
        row.startHours = StoreComponent(fields.H1);
        row.startMinutes = StoreComponent(fields.M1);
        row.startSeconds = StoreComponent(fields.S1);
        if (format == SubtitleFormat::PowerDivX) {
            row.endHours = StoreComponent(fields.H2);
            row.endMinutes = StoreComponent(fields.M2);
            row.endSeconds = StoreComponent(fields.S2);
        }
        row.text = fields.EditText;
    }
    document.setCurrentLine(row);
    return CurrentLineFields(document);
}

EndFieldMinimums EndMinimums(const LineFields& fields) {
    EndFieldMinimums m;
    m.H2 = fields.H1.toInt();
    m.M2 = fields.M1.toInt();
    m.S2 = fields.S1.toInt();
    m.FE = fields.FS.toLongLong();
    return m;
}

} // namespace vantrel
