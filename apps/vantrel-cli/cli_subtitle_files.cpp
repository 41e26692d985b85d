// Shared by the commands that read a subtitle file into rows and write it out again.
#include "apps/vantrel-cli/cli_subtitle_files.h"

#include "apps/vantrel-cli/cli_language.h"

#include "core/subtitle/subtitle_reader.h"
#include "core/util/error.h"

#include <QFile>
#include <QFileInfo>

namespace vantrel::cli {

// The blank-free lines are counted between loading and building the line table, because only the
// raw line buffer still holds every line of the file.
ReadLoss OpenSubtitleForRewrite(SubtitleDocument& document, const QString& path) {
    // The steps of OpenSubtitleFile, with the lines counted before the table takes them over.
    document.loadFile(path);
    int linesWithText = 0;
    for (const QString& line : document.lineBuffer())
        linesWithText += !line.trimmed().isEmpty();
    const SubtitleFormat format = document.detectFormat();
    if (!document.buildLineTable(format))
        throw Error(Tr(QStringLiteral("%1: unknown subtitle format")).arg(path));
    ReadSubtitleLines(document);

    ReadLoss loss;
    // The lines with text that produced no row: 120 lines with text and 118 rows give 2 dropped
    // lines.
    loss.droppedLines = linesWithText - document.rowCount();
    // Consecutive rows are compared by the file line each came from, and the loop stops at the
    // first pair out of order.
    for (int i = 1; i < document.rowCount() && !loss.reordered; ++i)
        loss.reordered = document.line(i).sourceLine() < document.line(i - 1).sourceLine();
    return loss;
}

QString InPlaceRefusal(const QString& path, const ReadLoss& loss) {
    QString what;
    if (loss.droppedLines > 0 && loss.reordered)
        what =
            Tr(QStringLiteral("%1 of its lines are not in its format and would be dropped, and its rows are "
                              "not in time order and would be re-sorted"));
    else if (loss.droppedLines > 0)
        what = Tr(QStringLiteral("%1 of its lines are not in its format and would be dropped"));
    else
        what = Tr(QStringLiteral("its rows are not in time order and would be re-sorted"));
    // Only the dropped-line texts carry a %1 for the count, so arg is applied to what only when
    // lines were dropped; the re-sort-only text is used as it stands.
    return Tr(QStringLiteral("%1 is not rewritten in place: %2; write the result elsewhere with -o FILE"))
        .arg(path, loss.droppedLines > 0 ? what.arg(loss.droppedLines) : what);
}

} // namespace vantrel::cli
