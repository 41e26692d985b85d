#pragma once

#include "core/subtitle/subtitle_document.h"

#include <QString>

// Turning rows back into text lines of the document's format and storing them in its file.
namespace vantrel {

// The line written for one row in format (frames lose their padding spaces; nothing is checked).
QString FormatSubtitleLine(SubtitleFormat format, const SubtitleLine& line);
// The same line appended to out.
void AppendSubtitleLine(QString& out, SubtitleFormat format, const SubtitleLine& line);

// Whether a file is written in view order: only under the ascending sort by start. Under any other sort
// (descending, by the end) the rows go out in stored order, the file's own, because a player needs
// ascending start times and shows nothing of a file written the other way round.
bool WritesInViewOrder(const SubtitleDocument& document);

// Replaces the line buffer with one line per row, in the order WritesInViewOrder gives. The cursor comes
// back to the row number it had.
void WriteSubtitleLines(SubtitleDocument& document, const SubtitleCallbacks& callbacks = {});

struct SubtitleSaveResult {
    TextEncoding encoding = TextEncoding::Windows1250;
    bool bom = false;
    // The document was Windows-1250 but holds characters Windows-1250 cannot: it was saved as UTF-8
    // instead (and stays UTF-8). The user should be told.
    bool switchedToUtf8 = false;
    // Bytes of the loaded file that were no text in its encoding and are now written as U+FFFD. The user
    // should be told; the next save of the same document counts none.
    qsizetype replacedBytes = 0;
};

// Stores the rows (in the order WriteSubtitleLines writes them) in the document's file in the
// document's encoding (CR LF after every line), replacing an existing file only once the new one is
// complete; the lines go straight into the file's bytes, so the line buffer stays as it is. Clears
// changed on success. Throws Error when the file cannot be written; changed, the table and the file are
// then as they were, and the line buffer holds the lines that were to be written.
SubtitleSaveResult SaveSubtitleFile(SubtitleDocument& document, const SubtitleCallbacks& callbacks = {});

// The name Save as uses: the chosen name with the document's old extension ('C:/N/film.srt' and
// 'nowy.txt' give 'nowy.srt'; an old name without extension gives the chosen name without its
// extension followed by a full stop). A document converted to another format (convertedTo not 0) would
// put the new format over the original that way: its new name keeps the extension typed, or takes the
// format's usual one when none was typed ('x' as MicroDVD gives 'x.sub').
QString SaveAsFileName(const QString& documentPath, const QString& chosenName,
                       SubtitleFormat convertedTo = SubtitleFormat::Unknown);

// Save as: the document's path becomes SaveAsFileName(path, chosenName, convertedTo) and the file is
// saved there. On failure the path stays the old one and Error is thrown.
SubtitleSaveResult SaveSubtitleFileAs(SubtitleDocument& document, const QString& chosenName,
                                      const SubtitleCallbacks& callbacks = {},
                                      SubtitleFormat convertedTo = SubtitleFormat::Unknown);

} // namespace vantrel
