#pragma once

#include "core/subtitle/subtitle_document.h"

#include <QString>
#include <QStringList>

// Rewriting a document in another format: rows are written as text lines of the new format (converting
// between times and frames with the frame rate, making missing end times from the next row and the line
// duration) and read back by the new format's reader.
namespace vantrel {

// The lines the conversion writes for rows (in the order given) from one format to another; throws
// ConversionError when a needed time component or frame is not a number or the frame rate is not.
QStringList ConvertedSubtitleLines(SubtitleFormat from, SubtitleFormat to,
                                   const std::vector<SubtitleLine>& rows, const QString& fpsText,
                                   int durationSeconds, const SubtitleCallbacks& callbacks = {});

// Converts the document's table (rows in view order) into newFormat. On success the document has the
// new format, its line buffer holds the converted text and the table is rebuilt from it (ascending by
// start, cursor on the first row). On failure (ConversionError) the document is left exactly as it was.
// newFormat 0 only sets the format (the notation stays) and empties the line buffer; the table stays.
// The same format as now does nothing. Does not set changed.
void ConvertSubtitleFormat(SubtitleDocument& document, SubtitleFormat newFormat, const QString& fpsText,
                           int durationSeconds, const SubtitleCallbacks& callbacks = {});

} // namespace vantrel
