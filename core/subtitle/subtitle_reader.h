#pragma once

#include "core/subtitle/subtitle_document.h"

#include <QString>

#include <optional>

// Reading text lines of one of the five formats into rows. A line without the format's minimal
// structure is skipped; values between the delimiters are taken as they stand.
namespace vantrel {

// The part of line starting at the 1-based position from, at most count characters long. A from below
// 1 counts as 1 (the count is not reduced); a from past the end or a count of 0 or less gives "".
QString SubText(const QString& line, int from, int count);

// One line in format's form as a row, or nullopt when the line lacks the structure (and for format 0).
std::optional<SubtitleLine> ParseSubtitleLine(SubtitleFormat format, const QString& line);
// The same into row, taking the line over: the row's text keeps the line's storage. False (row
// untouched, line kept) when the line lacks the structure.
bool ParseSubtitleLineInto(SubtitleFormat format, QString&& line, SubtitleLine& row);
// ParseSubtitleLineInto of the line timing + text without making that line, for a timing that holds
// every delimiter of the format (as written lines have them): the row's text is then text itself, its
// storage taken over, unless the timing's own values hold more delimiters.
bool ParseSubtitleTimingInto(SubtitleFormat format, QStringView timing, QString&& text, SubtitleLine& row);

// Reads the document's line buffer into its table (built for the document's format beforehand); does
// nothing without a table. The table takes the buffer over (it is empty afterwards); each row
// remembers its line number in the buffer. Clears stopPressed first, yields once before the first line and
// then between lines; a STOP pressed meanwhile ends the reading and keeps the rows read so far. The cursor
// then stands on the first row. Returns the number of rows read.
int ReadSubtitleLines(SubtitleDocument& document, const SubtitleCallbacks& callbacks = {});

// Everything the editor does on opening a file: loads it (keeping its encoding), detects the format,
// builds the table and reads the lines. Throws Error when the file cannot be read; an unrecognised file
// gives format 0 and no table.
SubtitleFormat OpenSubtitleFile(SubtitleDocument& document, const QString& path,
                                const SubtitleCallbacks& callbacks = {});

} // namespace vantrel
