#pragma once

#include "core/subtitle/subtitle_document.h"

#include <QString>

#include <cstdint>

// Timing arithmetic shared by conversion and editing, and the two timing corrections: shifting many rows
// by the line duration, and typing values into the current row.
namespace vantrel {

// The frame-rate field's text as a number ('25.000' and '25,000' both work). Throws ConversionError
// for a text that is not a number and for a rate that is not above zero (frames would divide by it).
double ReadFps(const QString& fpsText);

// Seconds of a row's start (or PowerDivX end) components; throws ConversionError for a non-number.
int32_t StartSeconds(const SubtitleLine& line);
int32_t EndSeconds(const SubtitleLine& line);
// A stored frame text read as a decimal integer (leading spaces skipped); throws ConversionError.
int64_t FrameValue(const QString& frame);
// Round(frame / fps) and Round(seconds * fps), halfway cases to the even neighbour.
int64_t FrameToSeconds(int64_t frame, double fps);
int64_t SecondsToFrame(int64_t seconds, double fps);
// The three numbers of SecondsToHMS (which wraps at 65536 s) joined by ":" without padding ('0:1:5').
QString HMSText(int64_t seconds);

enum class ShiftMode {
    None = -1,       // no item chosen: nothing moves
    All = 0,         // "dla wszystkich napisów"
    FromCurrent = 1, // "od zaznaczonego do końca" (stored order)
    ToCurrent = 2,   // "od początku do zaznaczonego" (stored order)
};

// The texts of the shift-mode list, in index order (untranslated).
QStringList ShiftModeTexts();

// Moves rows later by durationSeconds (0 to 59): times as times of day (wrapping after 23:59:59),
// frames by Round(duration * fps). The sort is switched off for the run and restored after it. A row
// that is not a valid time of day (or frame number) stops the run with ConversionError: rows before it
// stay shifted, the row itself is unchanged.
void ShiftTimes(SubtitleDocument& document, ShiftMode mode, int durationSeconds, const QString& fpsText,
                const SubtitleCallbacks& callbacks = {});
// Shifts one row (by stored index); throws ConversionError and leaves the row as it was on failure.
void ShiftLine(SubtitleDocument& document, int storedRow, int durationSeconds, double fps);

// The edit fields under the grid. pTIME: H1 M1 S1 (H2 M2 S2 for PowerDivX) and EditText; pFRAME: FS, FE
// and EditText1.
struct LineFields {
    QString H1, M1, S1, H2, M2, S2, EditText;
    QString FS, FE, EditText1;
    friend bool operator==(const LineFields&, const LineFields&) = default;
};

enum class LineField { H1, M1, S1, H2, M2, S2, EditText, FS, FE, EditText1 };

bool IsSpinField(LineField field);

// The current row's stored values as the fields show them (frames without their padding spaces).
LineFields CurrentLineFields(const SubtitleDocument& document);

// A field changed: a spin field's own text goes through PadTwoDigits (time fields), then the visible
// fields are put into the current row, which moves to its place in view order. Returns the fields as
// they now read (the window shows them).
LineFields EditCurrentLine(SubtitleDocument& document, LineFields fields, LineField sender);

// The lowest values the end spin fields may take, given the start fields (PowerDivX component by
// component, frames: the start frame).
struct EndFieldMinimums {
    int H2 = 0, M2 = 0, S2 = 0;
    int64_t FE = 0;
};
EndFieldMinimums EndMinimums(const LineFields& fields);

} // namespace vantrel
