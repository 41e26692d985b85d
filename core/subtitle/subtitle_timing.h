#pragma once

#include "core/subtitle/subtitle_document.h"

#include <QString>

#include <cstdint>
#include <optional>

// Timing arithmetic shared by conversion and editing, and the two timing corrections: shifting many rows
// by the line duration, and typing values into the current row.
namespace vantrel {

// A frame rate as the exact decimal its text gives: numerator / denominator, the denominator a power
// of ten ('29.970' is 29970 / 1000), so that halfway cases round as the decimal says, not as a binary
// double happens to be.
struct FrameRate {
    int64_t numerator = 25;
    int64_t denominator = 1;
    friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

// The frame-rate field's text as an exact decimal ('25.000' and '25,000' both work; an exponent is
// allowed). Throws ConversionError for a text that is not a number and for a rate not above zero.
FrameRate ReadFps(const QString& fpsText);

// Round(frame / fps) and Round(seconds * fps), halfway cases to the even neighbour, computed exactly.
// Throws ConversionError when the result does not fit 64 bits.
int64_t FrameToSeconds(int64_t frame, const FrameRate& fps);
int64_t SecondsToFrame(int64_t seconds, const FrameRate& fps);

enum class ShiftMode {
    None = -1,       // no item chosen: nothing moves
    All = 0,         // "dla wszystkich napisów"
    FromCurrent = 1, // "od zaznaczonego do końca" (stored order)
    ToCurrent = 2,   // "od początku do zaznaczonego" (stored order)
};

// The texts of the shift-mode list, in index order (untranslated).
QStringList ShiftModeTexts();

// A row moved later by seconds (time formats: start, and the PowerDivX end, as times of day wrapping
// after 23:59:59) or by frames (frame formats). Negative amounts move earlier (undo). Throws
// ConversionError for a row that is not a valid time of day or frame number, or a frame past the 64-bit
// limit.
SubtitleLine ShiftedLine(const SubtitleLine& line, SubtitleFormat format, int seconds, int64_t frames);

// Moves rows later by durationSeconds (0 to 59): times as times of day, frames by
// Round(duration * fps). The sort is switched off for the run and restored after it. A row that is not
// a valid time of day (or frame number) stops the run with ConversionError: rows before it stay
// shifted, the row itself is unchanged. Recorded as one shift of the stored rows that moved.
void ShiftTimes(SubtitleDocument& document, ShiftMode mode, int durationSeconds, const QString& fpsText,
                const SubtitleCallbacks& callbacks = {});
// Shifts one row (by stored index); throws ConversionError and leaves the row as it was on failure.
void ShiftLine(SubtitleDocument& document, int storedRow, int durationSeconds, const FrameRate& fps);

// One end of a row as the edit fields under the grid show it: hours, minutes and seconds for the time
// formats, the frame (without its padding) for the frame formats.
struct LineTime {
    QString hours;
    QString minutes;
    QString seconds;
    QString frame;
    friend bool operator==(const LineTime&, const LineTime&) = default;
};

// The edit fields of the current row: its start, its end (PowerDivX components, or the end frame) and
// its text. The window maps its own fields onto these.
struct LineFields {
    LineTime start;
    LineTime end;
    QString text;
    friend bool operator==(const LineFields&, const LineFields&) = default;
};

// The field that changed is named by the column it edits (SubtitleColumn::StartHours ... Text).
bool IsSpinField(SubtitleColumn field);

// The current row's stored values as the fields show them (frames without their padding spaces).
LineFields CurrentLineFields(const SubtitleDocument& document);

// A field changed: only that field is posted into the current row (a time spin field's text through
// PadTwoDigits); every other value of the row stays exactly as stored. The row moves to its place in
// view order. Returns the fields as they now read (the window shows them).
LineFields EditCurrentLine(SubtitleDocument& document, LineFields fields, SubtitleColumn sender);

// The lowest value an end field (EndHours, EndMinutes, EndSeconds, EndFrame) may be spun down to, so
// that the end does not go before the start while the row's other values stay; at least 0. nullopt
// when the start or another end value is not a number. Spinning is held by it, typing is not, and a
// field that shows a lower stored value keeps showing it.
std::optional<int64_t> EndStepFloor(const LineFields& fields, SubtitleColumn endField);

} // namespace vantrel
