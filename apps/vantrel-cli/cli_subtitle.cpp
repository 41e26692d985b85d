// Subtitle commands: format detection, conversion between formats and shifting times.
#include "apps/vantrel-cli/cli_command.h"
#include "apps/vantrel-cli/cli_language.h"
#include "apps/vantrel-cli/cli_subtitle_files.h"

#include "core/subtitle/subtitle_convert.h"
#include "core/subtitle/subtitle_detect.h"
#include "core/subtitle/subtitle_document.h"
#include "core/subtitle/subtitle_reader.h"
#include "core/subtitle/subtitle_timing.h"
#include "core/subtitle/subtitle_writer.h"
#include "core/util/error.h"

#include <QFileInfo>

#include <optional>

namespace {

using namespace vantrel;
using namespace vantrel::cli;

// Options with a value ("--to NAME") and the remaining positional arguments.
struct ParsedArgs {
    // Options are keyed by their exact spelling; QMap::insert replaces an earlier value, so a
    // repeated option keeps its last value.
    QMap<QString, QString> options;
    QStringList positional;
    QString error;
};

// Only the names in valueOptions take a value. A lone "--" and words with one dash that are not
// listed, such as "-x", become positional arguments.
ParsedArgs parseArgs(const QStringList& args, const QStringList& valueOptions) {
    ParsedArgs parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (valueOptions.contains(a)) {
            if (i + 1 >= args.size()) {
                parsed.error = Tr(QStringLiteral("option %1 needs a value")).arg(a);
                return parsed;
            }
            parsed.options.insert(a, args.at(++i));
        } else if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            parsed.error = Tr(QStringLiteral("unknown option %1")).arg(a);
            return parsed;
        } else {
            parsed.positional.append(a);
        }
    }
    return parsed;
}

// Empty text fails toInt, so callers pass a default string for options that may be absent.
std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Loads IN and reads its rows; a file in no known format is an error, and so is writing OUT over IN when
// that would lose or re-sort lines.
void openRecognised(SubtitleDocument& document, const QString& path, const QString& out) {
    // The loss only matters when OUT is IN: writing to another file is allowed even when lines
    // would be dropped or re-sorted.
    const ReadLoss loss = OpenSubtitleForRewrite(document, path);
    if (loss.any() && IsSameFile(path, out))
        throw Error(InPlaceRefusal(path, loss));
}

void saveTo(SubtitleDocument& document, const QString& out, CliIo& io) {
    // The path is set before saving, so the save goes to OUT and IN is left as read.
    document.setPath(out);
    const SubtitleSaveResult result = SaveSubtitleFile(document);
    // Both notes are warnings on stderr; the command still succeeds.
    if (result.switchedToUtf8)
        io.err << "vantrel-cli: "
               << Tr(QStringLiteral("%1 holds characters Windows-1250 does not have; it was saved as UTF-8"))
                      .arg(out)
               << "\n";
    if (result.replacedBytes > 0)
        io.err << "vantrel-cli: "
               << Tr(QStringLiteral("%1: %2 byte(s) of the input were not valid text in its encoding and "
                                    "were saved as U+FFFD"))
                      .arg(out)
                      .arg(result.replacedBytes)
               << "\n";
}

// Same message shape as failure; the two differ only in the exit status.
int usageError(CliIo& io, const QString& command, const QString& message) {
    io.err << "vantrel-cli " << command << ": " << message << "\n";
    return kExitUsage;
}

int failure(CliIo& io, const QString& command, const QString& message) {
    io.err << "vantrel-cli " << command << ": " << message << "\n";
    return kExitFailure;
}

const CommandRegistration detectCommand{
    QStringLiteral("detect"), QStringLiteral("detect FILE..."),
    QStringLiteral("Prints the subtitle format of each file: the format, a tab and the path."),
    [](const QStringList& args, CliIo& io) {
        if (args.isEmpty())
            return usageError(io, QStringLiteral("detect"), Tr(QStringLiteral("no file given")));
        // A file that cannot be detected is reported and skipped, the rest are still printed, and
        // the status becomes a failure.
        int status = kExitOk;
        for (const QString& path : args) {
            QString error;
            const SubtitleFormat format = DetectSubtitleFileFormat(path, &error);
            if (!error.isEmpty()) {
                io.err << "vantrel-cli detect: " << AboutFile(path, Tr(error)) << "\n";
                status = kExitFailure;
                continue;
            }
            // The tab between format and path keeps the output easy to split even when paths
            // contain spaces.
            io.out << SubtitleFormatName(format) << '\t' << path << '\n';
        }
        return status;
    }};

const CommandRegistration convertCommand{
    QStringLiteral("convert"), QStringLiteral("convert --to NAME [--fps 25.000] [--duration 2] IN -o OUT"),
    QStringLiteral("Converts a subtitle file into another format (TMPlayer, MicroDVD, DKS, PowerDivX or "
                   "\"MediaPlayer 2\"); OUT keeps the encoding of IN."),
    [](const QStringList& args, CliIo& io) {
        const QString name = QStringLiteral("convert");
        const ParsedArgs p = parseArgs(args, {QStringLiteral("--to"), QStringLiteral("--fps"),
                                              QStringLiteral("--duration"), QStringLiteral("-o")});
        if (!p.error.isEmpty())
            return usageError(io, name, p.error);
        // Exactly one input file is accepted, and both -o and --to are required.
        if (p.positional.size() != 1 || !p.options.contains(QStringLiteral("-o")) ||
            !p.options.contains(QStringLiteral("--to")))
            return usageError(
                io, name,
                Tr(QStringLiteral("usage: %1"))
                    .arg(QStringLiteral("convert --to NAME [--fps F] [--duration S] IN -o OUT")));
        const std::optional<SubtitleFormat> target =
            SubtitleFormatFromName(p.options.value(QStringLiteral("--to")));
        // A name that is not known and the Unknown format are both rejected, so no file is ever
        // converted to Unknown.
        if (!target || *target == SubtitleFormat::Unknown)
            return usageError(
                io, name,
                Tr(QStringLiteral("unknown format '%1'")).arg(p.options.value(QStringLiteral("--to"))));
        // Without --duration the default "2" is parsed, and only 0 to 59 passes.
        const std::optional<int> duration = wholeNumber(p.options.value(QStringLiteral("--duration"), "2"));
        if (!duration || *duration < 0 || *duration > 59)
            return usageError(io, name, Tr(QStringLiteral("--duration takes whole seconds from 0 to 59")));
        // The frame rate stays text and is handed to the conversion as given, 25.000 by default.
        const QString fps = p.options.value(QStringLiteral("--fps"), QStringLiteral("25.000"));
        try {
            SubtitleDocument document;
            // This throws Error for an unreadable or unrecognised file or a refused in-place
            // write, which the catch below turns into a failure status.
            openRecognised(document, p.positional.first(), p.options.value(QStringLiteral("-o")));
            ConvertSubtitleFormat(document, *target, fps, *duration);
            saveTo(document, p.options.value(QStringLiteral("-o")), io);
        } catch (const Error& e) {
            return failure(io, name, AboutFile(p.positional.first(), Tr(e)));
        }
        return kExitOk;
    }};

const CommandRegistration shiftCommand{
    QStringLiteral("shift"),
    QStringLiteral("shift [--mode all|from|to] [--row N] --seconds S [--fps F] IN -o OUT"),
    QStringLiteral("Moves subtitles later by S seconds: all, from row N to the end, or up to row N."),
    [](const QStringList& args, CliIo& io) {
        const QString name = QStringLiteral("shift");
        const ParsedArgs p =
            parseArgs(args, {QStringLiteral("--mode"), QStringLiteral("--row"), QStringLiteral("--seconds"),
                             QStringLiteral("--fps"), QStringLiteral("-o")});
        if (!p.error.isEmpty())
            return usageError(io, name, p.error);
        if (p.positional.size() != 1 || !p.options.contains(QStringLiteral("-o")) ||
            !p.options.contains(QStringLiteral("--seconds")))
            return usageError(io, name,
                              Tr(QStringLiteral("usage: %1"))
                                  .arg(QStringLiteral("shift [--mode all|from|to] [--row N] --seconds S "
                                                      "[--fps F] IN -o OUT")));
        // Without --mode every row is moved; any word other than all, from or to is a usage error.
        const QString modeText = p.options.value(QStringLiteral("--mode"), QStringLiteral("all"));
        ShiftMode mode = ShiftMode::All;
        if (modeText == QLatin1String("from"))
            mode = ShiftMode::FromCurrent;
        else if (modeText == QLatin1String("to"))
            mode = ShiftMode::ToCurrent;
        else if (modeText != QLatin1String("all"))
            return usageError(io, name, Tr(QStringLiteral("--mode is all, from or to")));
        const std::optional<int> seconds = wholeNumber(p.options.value(QStringLiteral("--seconds")));
        if (!seconds || *seconds < 0 || *seconds > 59)
            return usageError(io, name, Tr(QStringLiteral("--seconds takes whole seconds from 0 to 59")));
        // Rows count from 1 on the command line; the default 1 makes "from" cover all rows.
        const std::optional<int> row =
            wholeNumber(p.options.value(QStringLiteral("--row"), QStringLiteral("1")));
        if (!row || *row < 1)
            return usageError(io, name, Tr(QStringLiteral("--row takes a row number from 1")));
        const QString fps = p.options.value(QStringLiteral("--fps"), QStringLiteral("25.000"));
        try {
            SubtitleDocument document;
            openRecognised(document, p.positional.first(), p.options.value(QStringLiteral("-o")));
            // The row count is known only after the file is read; with three rows, --row 4 fails
            // with "row 4 is past the last row (3)", and an empty file fails for any row, with
            // nothing saved.
            if (*row > document.rowCount())
                return failure(
                    io, name,
                    AboutFile(p.positional.first(), Tr(QStringLiteral("row %1 is past the last row (%2)"))
                                                        .arg(*row)
                                                        .arg(document.rowCount())));
            // The document counts rows from 0, so --row 5 selects row 4.
            document.setCurrentRow(*row - 1);
            ShiftTimes(document, mode, *seconds, fps);
            saveTo(document, p.options.value(QStringLiteral("-o")), io);
        } catch (const Error& e) {
            return failure(io, name, AboutFile(p.positional.first(), Tr(e)));
        }
        return kExitOk;
    }};

} // namespace
