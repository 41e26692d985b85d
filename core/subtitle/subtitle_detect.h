#pragma once

#include "core/subtitle/subtitle_document.h"

#include <QString>
#include <QStringList>

// Recognising a subtitle file's format from its first ten lines by a vote: a format wins when at least
// 8 of them look like its lines; the formats are tried in a fixed order.
namespace vantrel {

// The format of the lines; *notation (when given) becomes Time, Frame or Unknown with it.
SubtitleFormat DetectSubtitleFormat(const QStringList& lineBuffer, TimingNotation* notation = nullptr);

// Reads the file (Windows-1250 or UTF-8 as its bytes say) and detects its format. A file that cannot be
// read gives Unknown with *error (when given) set; detection itself never fails.
SubtitleFormat DetectSubtitleFileFormat(const QString& path, QString* error = nullptr);

// The single-line tests, exposed for the detector's tests and the readers' fuzzing.
bool LooksLikeTMPlayerLine(const QString& line);
bool LooksLikeMicroDVDLine(const QString& line);
bool LooksLikePowerDivXLine(const QString& line);
bool LooksLikeMediaPlayer2Line(const QString& line);

} // namespace vantrel
