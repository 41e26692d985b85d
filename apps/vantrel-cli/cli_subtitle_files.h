#pragma once

#include "core/platform/safe_file.h"
#include "core/subtitle/subtitle_document.h"

#include <QString>

// Opening subtitle files for the commands that rewrite them, and the rule for writing over the input.
namespace vantrel::cli {

// What reading a file into rows would lose if the rows were written back over it.
struct ReadLoss {
    int droppedLines = 0;   // lines with text that became no row (they are not in the file's format)
    bool reordered = false; // the rows in view order do not follow the file's line order
    bool any() const { return droppedLines > 0 || reordered; }
};

// Loads path and reads its rows as the editor does. Throws Error when the file cannot be read or is in
// no known format.
ReadLoss OpenSubtitleForRewrite(SubtitleDocument& document, const QString& path);

// Why the file at path is not rewritten in place after the given loss.
QString InPlaceRefusal(const QString& path, const ReadLoss& loss);

} // namespace vantrel::cli
