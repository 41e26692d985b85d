#pragma once

#include "core/subtitle/subtitle_document.h"
#include "core/util/error.h"

#include <QString>
#include <QStringList>

// Rewriting a document in another format: rows are written as text lines of the new format (converting
// between times and frames with the frame rate, making missing end times from the next row and the line
// duration) and read back by the new format's reader.
namespace vantrel {

// A conversion error given again with the row it is about: its number (view order, 1-based), its line in
// the file it was read from (0: a row made in the editor) and the row as written in its format.
inline const QString kConversionRowInFileMessage = QStringLiteral("Wiersz %1 (linia %2 pliku, \"%3\"): %4");
inline const QString kConversionRowMessage = QStringLiteral("Wiersz %1 (\"%2\"): %3");
// The error of a row around cause, the error of its value (which is translated with it).
ConversionError ConversionRowError(int row, int fileLine, const QString& line, const Error& cause);

// The lines the conversion writes for rows (in the order given) from one format to another; throws
// ConversionError (naming the row) when a needed time component or frame is not a number or the frame
// rate is not.
QStringList ConvertedSubtitleLines(SubtitleFormat from, SubtitleFormat to,
                                   const std::vector<SubtitleLine>& rows, const QString& fpsText,
                                   int durationSeconds, const SubtitleCallbacks& callbacks = {});

// Converts the document's table (rows in view order) into newFormat: each row is written as a line of
// the new format and read back by its reader. On success the document has the new format and the table
// read from those lines (ascending by start, cursor on the first row; the line buffer is empty, as after
// any reading). On failure (ConversionError naming the row) the document is left exactly as it was.
// The grid gets one reset.
// newFormat 0 only sets the format (the notation stays) and empties the line buffer; the table stays.
// The same format as now does nothing. Does not set changed.
void ConvertSubtitleFormat(SubtitleDocument& document, SubtitleFormat newFormat, const QString& fpsText,
                           int durationSeconds, const SubtitleCallbacks& callbacks = {});

} // namespace vantrel
