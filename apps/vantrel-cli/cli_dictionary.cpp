// The dictionary clean-up without a window: cut and replace phrases, blank lines, capital I.
#include "apps/vantrel-cli/cli_command.h"
#include "apps/vantrel-cli/cli_language.h"
#include "apps/vantrel-cli/cli_subtitle_files.h"

#include "core/dictionary/dictionary_analysis.h"
#include "core/dictionary/dictionary_file.h"
#include "core/subtitle/subtitle_document.h"
#include "core/subtitle/subtitle_writer.h"
#include "core/util/error.h"

#include <QFileInfo>

namespace {

using namespace vantrel;
using namespace vantrel::cli;

constexpr char kName[] = "clean";

int complain(CliIo& io, const QString& message, int code) {
    io.err << "vantrel-cli " << kName << ": " << message << "\n";
    return code;
}

// Where a proposal stands: H:M:S for time formats, the start frame for frame formats.
QString StartOf(const PreviewRow& row, SubtitleFormat format) {
    if (IsFrameFormat(format))
        return row.keys.value(0).trimmed();
    return row.keys.mid(0, 3).join(u':');
}

int RunClean(const QStringList& args, CliIo& io) {
    QString dictionaryPath, input, output;
    bool dryRun = false;
    AnalysisSwitches switches;
    switches.inteli = true;
    switches.view = false; // no preview: every doubtful capital I is replaced
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--dict") || a == QLatin1String("-o")) {
            if (i + 1 >= args.size())
                return complain(io, Tr(QStringLiteral("option %1 needs a value")).arg(a), kExitUsage);
            (a == QLatin1String("-o") ? output : dictionaryPath) = args[++i];
        } else if (a == QLatin1String("--no-cut")) {
            switches.cut = false;
        } else if (a == QLatin1String("--no-replace")) {
            switches.replace = false;
        } else if (a == QLatin1String("--no-inteli")) {
            switches.inteli = false;
        } else if (a == QLatin1String("--dry-run")) {
            dryRun = true;
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return complain(io, Tr(QStringLiteral("unknown option %1")).arg(a), kExitUsage);
        } else if (input.isEmpty()) {
            input = a;
        } else {
            return complain(io, Tr(QStringLiteral("only one input file, got %1 as well")).arg(a), kExitUsage);
        }
    }
    if (dictionaryPath.isEmpty())
        return complain(io, Tr(QStringLiteral("--dict FILE.xml is required")), kExitUsage);
    if (input.isEmpty())
        return complain(io, Tr(QStringLiteral("no input file")), kExitUsage);

    DictionaryFile dictionary;
    if (!QFileInfo(dictionaryPath).isFile())
        return complain(io, Tr(QStringLiteral("cannot read dictionary %1: no such file")).arg(dictionaryPath),
                        kExitFailure);
    const DictionaryFile::LoadResult loaded = dictionary.load(dictionaryPath);
    if (!loaded.ok)
        return complain(
            io,
            AboutFile(dictionaryPath,
                      Tr(QStringLiteral("dictionary %1 is not valid: %2")).arg(dictionaryPath, loaded.error)),
            kExitFailure);
    PhraseList cut, replace;
    try {
        cut = dictionary.readCutList();
        replace = dictionary.readReplaceList();
    } catch (const Error& e) {
        return complain(io, AboutFile(dictionaryPath, Tr(e)), kExitFailure);
    }

    SubtitleDocument document;
    ReadLoss loss;
    try {
        loss = OpenSubtitleForRewrite(document, input);
    } catch (const Error& e) {
        return complain(io, AboutFile(input, Tr(e)), kExitFailure);
    }

    DictionaryAnalysis analysis(cut, replace, switches);
    const QList<PreviewRow> rows = analysis.AnalyseLines(document);
    // Without -o the input is rewritten, and only when something changed; never when the rewrite would
    // also drop lines that are not in the file's format, or re-sort it.
    const bool inPlace = output.isEmpty() || IsSameFile(input, output);
    const bool writes = !dryRun && !(output.isEmpty() && rows.isEmpty());
    if (writes && inPlace && loss.any())
        return complain(io, InPlaceRefusal(input, loss), kExitFailure);
    for (const PreviewRow& row : rows)
        io.out << row.mark << '\t' << StartOf(row, document.tableFormat()) << '\t' << row.text << '\n';
    io.out.flush();

    if (!writes)
        return kExitOk;
    ApplyChanges(document, rows);
    try {
        const QString target = output.isEmpty() ? input : output;
        document.setPath(target);
        const SubtitleSaveResult saved = SaveSubtitleFile(document);
        if (saved.switchedToUtf8)
            io.err << "vantrel-cli: "
                   << Tr(QStringLiteral(
                             "%1 holds characters Windows-1250 does not have; it was saved as UTF-8"))
                          .arg(target)
                   << "\n";
        if (saved.replacedBytes > 0)
            io.err << "vantrel-cli: "
                   << Tr(QStringLiteral("%1: %2 byte(s) of the input were not valid text in its encoding and "
                                        "were saved as U+FFFD"))
                          .arg(target)
                          .arg(saved.replacedBytes)
                   << "\n";
    } catch (const Error& e) {
        return complain(io, AboutFile(output.isEmpty() ? input : output, Tr(e)), kExitFailure);
    }
    return kExitOk;
}

const CommandRegistration cleanCommand{
    QString::fromLatin1(kName),
    QStringLiteral("clean --dict FILE.xml [--no-cut] [--no-replace] [--no-inteli] [--dry-run] IN [-o OUT]"),
    QStringLiteral("Cleans a subtitle file with the dictionary and prints each change: D or R, its start and "
                   "its text."),
    RunClean};

} // namespace
