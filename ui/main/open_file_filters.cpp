/*
 * Turns the program's pipe-separated file-type filters into the "Description (patterns)" strings a
 * Qt file dialog takes, and picks the folder where an open dialog starts. FileDialogNameFilters
 * parses one filter text into one dialog entry per description/pattern pair. EveryKindFilter
 * expects entries in exactly that output form and merges their patterns into one entry.
 * OpenDialogFolder reads only the last entry of each pairing list and falls back to the home
 * folder.
 */
#include "ui/main/open_file_filters.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel {

// Descriptions alternate with their patterns. The trailing "|" leaves an empty final part, which
// the parser drops because it has no partner.
const char* const kFilmFileFilter =
    "AVI (*.avi)|*.avi|DVD (*.ifo)|*.ifo|MPEG (*.mpg; *.mpeg; *.mpe; *.m1v;  *.mp2; *.mp2v; *.mpv2; "
    "*.mpa;)|*.mpg; *.mpeg; *.mpe; *.m1v;  *.mp2; *.mp2v; *.mpv2; *.mpa|VCD - SVCD (*.dat; *.vcd)|*.dat; "
    "*.vcd|ASF (*.asf)|*.asf|OGM (*.ogm)|*.ogm|WMV (*.wm; *.wmv)|*.wm; *.wmv|Quick Time (*.mov; *.qt)|*.mov; "
    "*.qt|RealMedia (*.rm; *.rmvb; *.rmf)|*.rm; *.rmvb; *.rmf|Matroska (*.mkv; *.mk3d; *.webm)|*.mkv; "
    "*.mk3d; "
    "*.webm|MPEG-4 (*.mp4; *.m4v)|*.mp4; *.m4v|MPEG-TS (*.ts; *.m2ts; *.mts)|*.ts; *.m2ts; *.mts|";

const char* const kSubtitleFileFilter =
    "TMPlayer Text File (*.txt)|*.txt|MicroDVD Text File (*.sub;*.txt)|*.sub;*.txt|Dks Text File "
    "(*.dks)|*.dks|MacSUBText File (*.scr)|*.scr|Mpl & Mpl2 Text File (*.mpl)|*.mpl|Phoenix Japanimation "
    "Text "
    "File (*.pjs)|*.pjs|PowerDivX Text File (*.psb)|*.psb|SubRip Text File (*.srt)|*.srt|TurboTitler Text "
    "File (*.tts)|*.tts|ViPlay Text File (*.vsf)|*.vsf|ZeroG Text File (*.zeg)|*.zeg|All (*.*)|*.*";

QStringList FileDialogNameFilters(const QString& filter) {
    // Splitting gives [description, patterns, description, patterns, ...]. The check i + 1 < size
    // drops a lone last part, such as the empty one after a trailing "|".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        // The description loses its own parenthesised pattern list, because the list is rebuilt
        // from the pattern part. With open > 0, a description that begins with "(" is kept whole.
        // For example, "MPEG (*.mpg; ...; *.mpa;)" becomes "MPEG".
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(open).trimmed();
        QStringList patterns;
        // Empty pieces between or after semicolons are skipped. "*.mpg; *.mpeg" yields "*.mpg" and
        // "*.mpeg", joined later as "*.mpg *.mpeg".
        for (QString pattern : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
            if (!pattern.isEmpty())
                patterns << pattern;
        }
        // A pair with an empty description or no patterns produces no entry, so the result can be
        // shorter than half the number of parts.
        if (description.isEmpty() || patterns.isEmpty())
            continue;
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

// Patterns are read from the last "(" to the closing ")" of each entry and split on spaces, so
// this relies on the form FileDialogNameFilters builds.
QString EveryKindFilter(const QString& description, const QStringList& filters) {
    QStringList patterns;
    for (const QString& filter : filters) {
        const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
        if (open < 0 || !filter.endsWith(QLatin1Char(')')))
            continue;
        // The slice skips "(" and the final ")". For "All (*)", size 7 and open 4 give mid(5, 1),
        // which is "*".
        const QString inside = filter.mid(open + 1, filter.size() - open - 2);
        for (const QString& pattern : inside.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Patterns keep their first-seen order, and a repeat is left out. "*.txt" from both
            // the TMPlayer and MicroDVD entries appears once. If every pattern is "*", the result
            // is "description ()".
            if (pattern != QLatin1String("*") && !patterns.contains(pattern))
                patterns << pattern;
        }
    }
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Only the Path of the last entry in each list is tried: the target list's first, then the other
// list's.
QString OpenDialogFolder(const PairingLists& lists, PairingListKind target) {
    const auto lastFolder = [&lists](PairingListKind kind) {
        if (kind == PairingListKind::Films)
            return lists.films().isEmpty() ? QString() : lists.films().last().Path;
        return lists.subtitles().isEmpty() ? QString() : lists.subtitles().last().Path;
    };
    const PairingListKind other =
        target == PairingListKind::Films ? PairingListKind::Subtitles : PairingListKind::Films;
    for (const QString& folder : {lastFolder(target), lastFolder(other)}) {
        // A folder must be absolute and an existing directory at call time, so a relative or
        // removed folder falls through to the next candidate.
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

} // namespace vantrel
