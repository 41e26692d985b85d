#pragma once

#include "core/spelling/speller.h"
#include "core/subtitle/subtitle_document.h"
#include "core/util/operation_host.h"

#include <functional>

// The spelling check of an open subtitle document, from the current row to the last.
namespace vantrel {

// Every "|" gets a space after it ('Ala|ma' becomes 'Ala| ma'), so that the speller sees the words on
// both sides of a screen-row break as two words.
QString PrepareForSpelling(const QString& text);
// The inverse for a checked text: every "| " back to "|".
QString RestoreAfterSpelling(const QString& text);

struct SpellingRunHooks {
    // Between rows the host yields (a window processes its messages); its token stops the run after the
    // current row, as the document's stopPressed does.
    OperationHost* host = nullptr;
    // The progress bar: position (the row number now current) of maximum (row count - 1).
    std::function<void(int position, int maximum)> progress;
    // Stores a corrected text in a row (view position). Unset: the document's text is set and its
    // changed flag raised.
    std::function<void(int viewRow, const QString& text)> storeText;
};

struct SpellingRunResult {
    int state = kSpellStateNone; // the state that ended the run: cancelled (2), load failure (3) or none
    int rowsChecked = 0;
    int rowsChanged = 0;
    bool stopped = false; // ended by STOP
    QString error;        // the speller's message for state 3, or a word that could not be stored
};

// Checks the rows from the current one to the last, in view order. A row whose text the user changed
// is stored (with its row breaks restored). Ends at the last row, on Cancel (state 2), when the speller
// cannot load (state 3), or after the current row once the document's stopPressed is set; stopPressed
// is cleared at the end, however the run ended.
SpellingRunResult RunSpellingCheck(SubtitleDocument& document, Speller& speller, const SpellingAsker& ask,
                                   const SpellingRunHooks& hooks = {});

} // namespace vantrel
