// vantrel-cli rename: the renaming of the main window without a window.
#include "apps/vantrel-cli/cli_command.h"
#include "apps/vantrel-cli/cli_language.h"

#include "core/config/options.h"
#include "core/pairing/pairing_lists.h"
#include "core/pairing/renaming.h"

#include <QRegularExpression>

namespace {

using namespace vantrel;
using namespace vantrel::cli;

// options starts from TOptions' defaults and is changed only by --suffix, --no-tech and --no-nfo;
// nfoFields starts empty and gains bits from each --nfo-fields.
struct RenameArgs {
    QString title;
    QString localTitle;
    bool haveTitle = false;
    bool useLocal = false;
    TOptions options;
    NfoFields nfoFields;
    bool dryRun = false;
    QStringList films;
    QStringList subtitles;
};

// Comma- or space-separated NFOList tokens; each must be one of the known tokens.
bool ParseNfoFieldsArg(const QString& text, NfoFields& fields, QString& bad) {
    // Runs of commas and whitespace split the text and empty pieces are dropped, so "nfoROZMIAR,
    // nfoFPS" gives two tokens.
    const QStringList tokens = text.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        bool known = false;
        // Every entry is checked without stopping at a match, and the comparison ignores case, so
        // "NFOfps" is accepted.
        for (const auto& t : kNfoFieldTokens) {
            if (token.compare(QLatin1String(t.token), Qt::CaseInsensitive) == 0) {
                fields |= t.bit;
                known = true;
            }
        }
        // Parsing stops at the first unknown token; bits from the tokens before it are already set
        // in fields.
        if (!known) {
            bad = token;
            return false;
        }
    }
    return true;
}

// Returns an error text for a wrong command line, empty when args is filled.
QString ParseRenameArgs(const QStringList& args, RenameArgs& out) {
    // --films and --subs switch where bare words go, and any other option ends the collecting.
    // "--films a.avi --dry-run b.avi" therefore fails with "unexpected argument b.avi", while
    // repeating --films adds to the same list.
    enum class Collect { None, Films, Subs } collect = Collect::None;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Advances i past the value so the loop does not read it as an option; a value may itself
        // begin with "--".
        const auto value = [&](QString& target) {
            if (i + 1 >= args.size())
                return false;
            target = args.at(++i);
            return true;
        };
        if (a == QLatin1String("--films")) {
            collect = Collect::Films;
        } else if (a == QLatin1String("--subs")) {
            collect = Collect::Subs;
        } else if (a == QLatin1String("--title")) {
            if (!value(out.title))
                return Tr(QStringLiteral("--title needs a value"));
            out.haveTitle = true;
            collect = Collect::None;
        } else if (a == QLatin1String("--local-title")) {
            if (!value(out.localTitle))
                return Tr(QStringLiteral("--local-title needs a value"));
            collect = Collect::None;
        } else if (a == QLatin1String("--suffix")) {
            if (!value(out.options.ADDName))
                return Tr(QStringLiteral("--suffix needs a value"));
            collect = Collect::None;
        } else if (a == QLatin1String("--nfo-fields")) {
            QString list;
            QString bad;
            if (!value(list))
                return Tr(QStringLiteral("--nfo-fields needs a value"));
            if (!ParseNfoFieldsArg(list, out.nfoFields, bad))
                return Tr(QStringLiteral("unknown NFO field '%1'")).arg(bad);
            collect = Collect::None;
        } else if (a == QLatin1String("--use-local")) {
            out.useLocal = true;
            collect = Collect::None;
        } else if (a == QLatin1String("--no-tech")) {
            out.options.AutoTech = false;
            collect = Collect::None;
        } else if (a == QLatin1String("--no-nfo")) {
            out.options.CzyNFO = false;
            collect = Collect::None;
        } else if (a == QLatin1String("--dry-run")) {
            out.dryRun = true;
            collect = Collect::None;
        } else if (a.startsWith(QLatin1String("--"))) {
            return Tr(QStringLiteral("unknown option %1")).arg(a);
        } else if (collect == Collect::Films) {
            out.films << a;
        } else if (collect == Collect::Subs) {
            out.subtitles << a;
        } else {
            return Tr(QStringLiteral("unexpected argument %1")).arg(a);
        }
    }
    // The required parts are checked only after the whole line is read, films first, so a line
    // missing both reports the films.
    if (out.films.isEmpty())
        return Tr(QStringLiteral("no films given (--films FILE...)"));
    if (!out.haveTitle)
        return Tr(QStringLiteral("no title given (--title TITLE)"));
    return QString();
}

const char* KindLabel(RenameItemKind kind) {
    switch (kind) {
    case RenameItemKind::Film:
        return "film";
    case RenameItemKind::Subtitle:
        return "subtitle";
    case RenameItemKind::Nfo:
        return "nfo";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

// The dry run checks each entry in this order: skipped, left in place, a problem, unchanged name,
// then a real rename. Films come before subtitles and the NFO files last, and the status is a
// failure as soon as one entry would fail.
int PrintPlan(const RenamePlan& plan, CliIo& io) {
    int problems = 0;
    io.out << Tr(QStringLiteral("dry run: nothing is changed")) << "\n";
    for (const QVector<PlannedRename>* list : {&plan.films, &plan.subtitles}) {
        for (const PlannedRename& p : *list) {
            io.out << KindLabel(p.kind) << ": " << p.oldName;
            if (p.skipped)
                io.out << " (" << Tr(QStringLiteral("skipped: blank name")) << ")\n";
            else if (p.leftInPlace)
                io.out << " (" << Tr(LeftInPlaceText()) << ")\n";
            else if (p.problem != RenameProblem::None) {
                io.out << " -> " << p.newName << " ("
                       << Tr(QStringLiteral("would fail: %1")).arg(Tr(RenameProblemText(p.problem))) << ")\n";
                ++problems;
            } else if (p.oldName == p.newName)
                io.out << " (" << Tr(QStringLiteral("unchanged")) << ")\n";
            else
                io.out << " -> " << p.newName << "\n";
        }
    }
    for (const PlannedNfo& nfo : plan.nfos) {
        io.out << "nfo: ";
        // An NFO with a previous name is shown as moving from it to its new name.
        if (!nfo.previous.isEmpty())
            io.out << nfo.previous << " -> ";
        io.out << nfo.name;
        if (nfo.problem != RenameProblem::None) {
            io.out << " (" << Tr(QStringLiteral("would fail: %1")).arg(Tr(RenameProblemText(nfo.problem)))
                   << ")";
            ++problems;
        } else if (nfo.write && !nfo.previous.isEmpty()) {
            io.out << " (" << Tr(QStringLiteral("replaces the NFO file of the old name")) << ")";
        }
        io.out << "\n";
    }
    // Differing counts are only warned about on stderr; they do not change the exit status.
    if (plan.countsDiffer())
        io.err << "vantrel-cli rename: "
               << Tr(QStringLiteral("%1 films but %2 subtitle files: not every film has its subtitles"))
                      .arg(plan.filmCount)
                      .arg(plan.subtitleCount)
               << "\n";
    return problems == 0 ? kExitOk : kExitFailure;
}

// Results go to stdout, while lossy NFO files and failures go to stderr. Only entries in failed
// make the status a failure, so characters written as question marks still exit with success.
int PrintReport(const RenameReport& report, CliIo& io) {
    for (const RenameDone& d : report.renamed)
        io.out << KindLabel(d.kind) << ": " << d.oldName << " -> " << d.newName << "\n";
    for (const RenameDone& d : report.leftInPlace)
        io.out << KindLabel(d.kind) << ": " << d.oldName << " (" << Tr(LeftInPlaceText()) << ")\n";
    for (const QString& nfo : report.nfoFiles)
        io.out << "nfo: " << nfo << "\n";
    for (const RenameDone& d : report.nfoReplaced)
        io.out << "nfo: " << d.oldName << " " << Tr(QStringLiteral("removed, replaced by")) << " "
               << d.newName << "\n";
    for (const QString& nfo : report.nfoLossy)
        io.err << "vantrel-cli rename: " << nfo << ": "
               << Tr(QStringLiteral("characters Windows-1250 does not have were written as question marks"))
               << "\n";
    for (const RenameFailure& f : report.failed)
        io.err << "vantrel-cli rename: " << KindLabel(f.kind) << " " << f.oldName << " -> " << f.newName
               << ": " << Tr(f.text()) << "\n";
    return report.failed.isEmpty() ? kExitOk : kExitFailure;
}

CommandRegistration reg{
    QStringLiteral("rename"),
    QStringLiteral("rename --title T [--local-title T2] [--use-local] [--suffix S] [--no-tech] [--no-nfo] "
                   "[--nfo-fields nfoROZMIAR,nfoFPS,...] [--dry-run] --films F... [--subs S...]"),
    QStringLiteral(
        "Renames film parts and subtitle files after a title, reads their technical data and writes "
        "NFO files."),
    [](const QStringList& args, CliIo& io) {
        RenameArgs a;
        const QString problem = ParseRenameArgs(args, a);
        if (!problem.isEmpty()) {
            io.err << "vantrel-cli rename: " << problem << "\n";
            return kExitUsage;
        }
        PairingLists lists;
        lists.setTitleChoice(a.useLocal ? TitleChoice::Local : TitleChoice::Original);
        lists.setOriginalTitle(a.title);
        lists.setLocalTitle(a.localTitle);
        // A rejected file name is reported and skipped; the remaining files are still renamed and
        // the exit status is unaffected.
        for (const QString& f : std::as_const(a.films))
            if (!lists.AddFilmFile(f))
                io.err << "vantrel-cli rename: " << Tr(QStringLiteral("not a file name: %1")).arg(f) << "\n";
        for (const QString& s : std::as_const(a.subtitles))
            if (!lists.AddSubtitleFile(s))
                io.err << "vantrel-cli rename: " << Tr(QStringLiteral("not a file name: %1")).arg(s) << "\n";
        // The dry run plans with the options alone; the chosen NFO fields are only used by the
        // real run.
        if (a.dryRun)
            return PrintPlan(PlanRenaming(lists, a.options), io);
        try {
            return PrintReport(
                RunRenaming(lists, a.options, a.nfoFields, NfoTexts{}, DefaultRenameServices()), io);
        } catch (const RenamingError& e) {
            PrintReport(e.report(), io);
            io.err << "vantrel-cli rename: " << Tr(e) << "\n";
            return kExitFailure;
        }
    }};

} // namespace
