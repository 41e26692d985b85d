// The dictionary clean-up without a window: cut and replace phrases, blank lines, capital I.
#include "apps/vantrel-cli/cli_command.h"

#include "core/dictionary/dictionary_analysis.h"
#include "core/dictionary/dictionary_file.h"
#include "core/subtitle/subtitle_document.h"
#include "core/subtitle/subtitle_reader.h"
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
                return complain(io, QStringLiteral("option %1 needs a value").arg(a), kExitUsage);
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
            return complain(io, QStringLiteral("unknown option %1").arg(a), kExitUsage);
        } else if (input.isEmpty()) {
            input = a;
        } else {
            return complain(io, QStringLiteral("only one input file, got %1 as well").arg(a), kExitUsage);
        }
    }
    if (dictionaryPath.isEmpty())
        return complain(io, QStringLiteral("--dict FILE.xml is required"), kExitUsage);
    if (input.isEmpty())
        return complain(io, QStringLiteral("no input file"), kExitUsage);

    DictionaryFile dictionary;
    if (!QFileInfo(dictionaryPath).isFile())
        return complain(io, QStringLiteral("cannot read dictionary %1: no such file").arg(dictionaryPath),
                        kExitFailure);
    const DictionaryFile::LoadResult loaded = dictionary.load(dictionaryPath);
    if (!loaded.ok)
        return complain(io,
                        QStringLiteral("dictionary %1 is not valid: %2").arg(dictionaryPath, loaded.error),
                        kExitFailure);
    PhraseList cut, replace;
    try {
        cut = dictionary.readCutList();
        replace = dictionary.readReplaceList();
    } catch (const Error& e) {
        return complain(io, QStringLiteral("dictionary %1: %2").arg(dictionaryPath, e.message()),
                        kExitFailure);
    }

    SubtitleDocument document;
    try {
        if (!QFileInfo(input).isFile())
            throw Error(QStringLiteral("cannot read %1: no such file").arg(input));
        if (OpenSubtitleFile(document, input) == SubtitleFormat::Unknown)
            throw Error(QStringLiteral("%1: unknown subtitle format").arg(input));
    } catch (const Error& e) {
        return complain(io, e.message(), kExitFailure);
    }

    DictionaryAnalysis analysis(cut, replace, switches);
    const QList<PreviewRow> rows = analysis.AnalyseLines(document);
    for (const PreviewRow& row : rows)
        io.out << row.mark << '\t' << StartOf(row, document.tableFormat()) << '\t' << row.text << '\n';
    io.out.flush();

    if (dryRun)
        return kExitOk;
    // Without -o the input is rewritten, and only when something changed.
    if (output.isEmpty() && rows.isEmpty())
        return kExitOk;
    ApplyChanges(document, rows);
    try {
        const QString target = output.isEmpty() ? input : output;
        document.setPath(target);
        const SubtitleSaveResult saved = SaveSubtitleFile(document);
        if (saved.switchedToUtf8)
            io.err << "note: " << target << " holds characters Windows-1250 cannot, saved as UTF-8\n";
        if (saved.replacedBytes > 0)
            io.err << "warning: " << target << ": " << saved.replacedBytes
                   << " byte(s) of the input were not valid text in its encoding and were saved as U+FFFD\n";
    } catch (const Error& e) {
        return complain(io, e.message(), kExitFailure);
    }
    return kExitOk;
}

const CommandRegistration cleanCommand{
    QString::fromLatin1(kName),
    QStringLiteral("clean --dict FILE.xml [--no-cut] [--no-replace] [--no-inteli] [--dry-run] IN [-o OUT]"),
    QStringLiteral("dictionary clean-up of a subtitle file; prints each change as D or R, start, text"),
    RunClean};

} // namespace
