#pragma once

#include "core/subtitle/subtitle_document.h"

#include <QString>

namespace vantrel {

// Searches the text column in view order, in upper case, from the row after the previous find (wrapping
// once to the first row); the found row becomes current. False when nothing matched (the cursor then
// stands on the last row) and for an empty search text.
bool FindInText(SubtitleDocument& document, const QString& searchText);

} // namespace vantrel
