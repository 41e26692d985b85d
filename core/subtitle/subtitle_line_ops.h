#pragma once

#include "core/subtitle/subtitle_document.h"

#include <QString>

// Operations that change the set of rows or their screen rows ("|" separates screen rows in a text).
namespace vantrel {

// Questions the operations put (Polish, passed through the message lookup by the window).
inline const QString kJoinTooManyRowsQuestion = QStringLiteral("Liczba linii przekroczy 3. Kontynuować?");
inline const QString kDeleteLineQuestion = QStringLiteral("Jesteś pewien, że chcesz usunąć linię?");

// The join command is offered when a table is open, the row number is above 1 and there are 3 rows or more.
bool CanJoinWithPrevious(const SubtitleDocument& document);

// Joins the current row's text to the previous row's (with "|") and deletes the current row; asks
// first when the result would have more than three screen rows. False when nothing was joined.
bool JoinWithPrevious(SubtitleDocument& document, const SubtitleCallbacks& callbacks = {});

// Breaks text once where it exceeds limit characters (see the rules in the implementation).
QString FindSplitPoint(const QString& text, int limit);

// Breaks every text longer than limit + 1 characters anew into screen rows of about limit characters.
// Yields after each row and ends early when stopPressed is set; clears stopPressed at the end.
void DivideLongLines(SubtitleDocument& document, int limit, const SubtitleCallbacks& callbacks = {});

// Asks, and on Yes deletes the current row. False when nothing was deleted.
bool DeleteCurrentLine(SubtitleDocument& document, const SubtitleCallbacks& callbacks = {});

// Inserts an empty row timed between the current row and the one before it in stored order (before the
// first row: ending at the current start, never before 0). False, with nothing inserted, when a needed
// value is not a number or there is no current row.
bool InsertEmptyLine(SubtitleDocument& document, int durationSeconds, const QString& fpsText);

} // namespace vantrel
