#pragma once

#include "core/config/options.h"
#include "core/pairing/file_entries.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace vantrel {

// The fixed texts around an NFO file's technical lines: the catalogue's header and footer lines, the
// captions of the two title choices (the window's, possibly translated) and the lookup that puts the
// lines' labels into the same language (none: the program's own Polish labels).
struct NfoTexts {
    QStringList header;
    QStringList footer;
    QString originalTitleCaption = QStringLiteral("Tytuł oryginalny:");
    QString localTitleCaption = QStringLiteral("Tytuł lokalny:");
    std::function<QString(const QString&)> lookup;
};

// One technical line of an NFO file; its label is the field's name (NfoFieldLabel), the caption of its
// check box, in the language of the title lines.
struct NfoLine {
    NfoField field;
    QString MediaValues::*value; // null for the subtitle type, which is detected from the paired file
};

// The lines in the order they are written (the film-count field has no line).
extern const std::array<NfoLine, 11> kNfoLines;

// Header, the two title lines, one line per chosen field ("Label: value", in table order) and footer.
// subtitleFormat is the format name of the paired subtitle file, or empty when there is none.
QStringList BuildNfoLines(const TFileAVI& film, const QString& originalTitle, const QString& localTitle,
                          NfoFields fields, const NfoTexts& texts, const QString& subtitleFormat);

// The NFO file beside the film: its name with the extension replaced by ".nfo" (a film without
// extension gets ".nfo" appended; dotted folders are never cut).
QString NfoFileName(const TFileAVI& film);

// An NFO file this program wrote: a small regular file (not a link) holding the two title lines, under
// the captions of texts or the built-in ones. Anything else named like an NFO file is the user's own.
bool IsWrittenNfoFile(const QString& path, const NfoTexts& texts);

} // namespace vantrel
