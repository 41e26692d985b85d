#include "core/pairing/renaming.h"

#include "core/util/encodings.h"
#include "core/util/text_utils.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <filesystem>
#include <system_error>

namespace vantrel {

namespace {

bool EntryExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Two names of one file (a letter-case change on a file system that ignores case).
bool SameFile(const QString& a, const QString& b) {
    std::error_code ec;
    const bool same =
        std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                    std::filesystem::path(QFile::encodeName(b).toStdString()), ec);
    return !ec && same;
}

bool IsEmptyName(const QString& fileName) {
    if (fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return true;
    return DeleteSpaces(RemoveExtension(fileName)).isEmpty();
}

// What a plan expects on disk once its earlier renames are done: names they vacated are gone, names
// they took are there. A real run passes no Simulation and sees the disk itself.
struct Simulation {
    QSet<QString> gone;
    QSet<QString> taken;

    bool exists(const QString& name) const {
        return taken.contains(name) || (!gone.contains(name) && EntryExists(name));
    }
    void rename(const QString& from, const QString& to) {
        taken.remove(from);
        gone.insert(from);
        gone.remove(to);
        taken.insert(to);
    }
};

// The problem a rename from oldName to newName would meet now.
RenameProblem CheckRename(const QString& oldName, const QString& newName, const Simulation* sim) {
    if (oldName == newName)
        return RenameProblem::None;
    if (IsEmptyName(SplitFullName(newName).fileName))
        return RenameProblem::EmptyName;
    if (!(sim ? sim->exists(oldName) : EntryExists(oldName)))
        return RenameProblem::SourceMissing;
    if (sim && sim->taken.contains(newName))
        return RenameProblem::TargetExists;
    if ((sim ? sim->exists(newName) : EntryExists(newName)) && !SameFile(oldName, newName))
        return RenameProblem::TargetExists;
    return RenameProblem::None;
}

PlannedRename PlanOne(RenameItemKind kind, int index, const QString& path, const QString& fileName,
                      const QString& title, int count, const QString& suffix, Simulation& sim) {
    PlannedRename p;
    p.kind = kind;
    p.index = index;
    p.oldName = path + fileName;
    p.newName = path + NewEntryFileName(title, index + 1, count, suffix, fileName);
    p.problem = CheckRename(p.oldName, p.newName, &sim);
    if (p.problem == RenameProblem::None && p.oldName != p.newName)
        sim.rename(p.oldName, p.newName);
    return p;
}

} // namespace

QString RenameProblemText(RenameProblem problem, const QString& detail) {
    switch (problem) {
    case RenameProblem::None:
        return QString();
    case RenameProblem::TargetExists:
        return QStringLiteral("Plik o tej nazwie już istnieje.");
    case RenameProblem::SourceMissing:
        return QStringLiteral("Nie znaleziono pliku.");
    case RenameProblem::EmptyName:
        return QStringLiteral("Nowa nazwa pliku byłaby pusta.");
    case RenameProblem::NfoIsFilm:
        return QStringLiteral("Plik NFO zastąpiłby plik filmowy.");
    case RenameProblem::SystemError:
        return detail.isEmpty() ? QStringLiteral("Nie można zmienić nazwy pliku.") : detail;
    }
    return detail;
}

QString NormalizeSuffix(const QString& suffix) {
    const QString compact = DeleteSpaces(suffix);
    return compact.isEmpty() ? compact : QLatin1Char(' ') + compact;
}

QString NewEntryFileName(const QString& title, int number, int count, const QString& suffix,
                         const QString& oldFileName) {
    const QString ext = FileNameExtension(oldFileName);
    if (count > 1)
        return CleanFileName(title + QStringLiteral(" CD") + QString::number(number) + suffix + ext);
    return CleanFileName(title + suffix + ext);
}

RenamePlan PlanRenaming(const PairingLists& lists, const TOptions& options) {
    RenamePlan plan;
    plan.title = lists.chosenTitle();
    plan.suffix = NormalizeSuffix(options.ADDName);
    Simulation sim;
    const int n = lists.filmCount();
    for (int i = 0; i < n; ++i) {
        const TFileAVI& e = lists.films().at(i);
        plan.films << PlanOne(RenameItemKind::Film, i, e.Path, e.FileName, plan.title, n, plan.suffix, sim);
    }
    const int m = lists.subtitleCount();
    for (int j = 0; j < m; ++j) {
        const TFileTXT& e = lists.subtitles().at(j);
        if (DeleteSpaces(e.FileName).isEmpty()) {
            PlannedRename p;
            p.kind = RenameItemKind::Subtitle;
            p.index = j;
            p.oldName = p.newName = e.FullName();
            p.skipped = true;
            plan.subtitles << p;
            continue;
        }
        plan.subtitles << PlanOne(RenameItemKind::Subtitle, j, e.Path, e.FileName, plan.title, m, plan.suffix,
                                  sim);
    }
    if (options.CzyNFO) {
        for (const PlannedRename& p : std::as_const(plan.films)) {
            TFileAVI film;
            const SplitName parts = SplitFullName(p.problem == RenameProblem::None ? p.newName : p.oldName);
            film.Path = parts.folder;
            film.FileName = parts.fileName;
            const QString nfo = NfoFileName(film);
            if (nfo != film.FullName())
                plan.nfoFiles << nfo;
        }
    }
    return plan;
}

RenameReport RunRenaming(PairingLists& lists, TOptions& options, NfoFields nfoFields, const NfoTexts& texts,
                         const RenameServices& services) {
    RenameReport report;
    const QString title = lists.chosenTitle();
    options.ADDName = NormalizeSuffix(options.ADDName);
    const QString suffix = options.ADDName;

    const int n = lists.filmCount();
    const int m = lists.subtitleCount();
    int total = n + (options.CzyNFO ? n : 0);
    for (const TFileTXT& e : lists.subtitles())
        if (!DeleteSpaces(e.FileName).isEmpty())
            ++total;
    int done = 0;
    const auto step = [&](const QString& current) {
        if (services.progress && !services.progress(done, total, current)) {
            report.stopped = true;
            return false;
        }
        ++done;
        return true;
    };

    // Renames one entry; true when the entry now carries the new name.
    const auto renameEntry = [&](RenameItemKind kind, int index, const QString& oldName,
                                 const QString& newName) {
        RenameProblem problem = CheckRename(oldName, newName, nullptr);
        QString detail;
        if (problem == RenameProblem::None && oldName != newName) {
            QFile file(oldName);
            if (!file.rename(newName)) {
                problem = EntryExists(newName) && !SameFile(oldName, newName) ? RenameProblem::TargetExists
                                                                              : RenameProblem::SystemError;
                detail = file.errorString();
            } else {
                report.renamed << RenameDone{kind, index, oldName, newName};
            }
        }
        if (problem != RenameProblem::None) {
            report.failed << RenameFailure{kind, index, oldName, newName, problem, detail};
            return false;
        }
        return true;
    };

    for (int i = 0; i < n; ++i) {
        const TFileAVI entry = lists.films().at(i);
        if (!step(entry.FullName()))
            return report;
        const QString newName = entry.Path + NewEntryFileName(title, entry.Number, n, suffix, entry.FileName);
        if (renameEntry(RenameItemKind::Film, i, entry.FullName(), newName))
            lists.setFilmName(i, newName);
        if (options.AutoTech && services.analyzeFilm)
            lists.setFilmTechnical(i, services.analyzeFilm(lists.films().at(i).FullName()));
    }

    for (int j = 0; j < m; ++j) {
        const TFileTXT entry = lists.subtitles().at(j);
        if (DeleteSpaces(entry.FileName).isEmpty())
            continue;
        if (!step(entry.FullName()))
            return report;
        const QString newName = entry.Path + NewEntryFileName(title, entry.Number, m, suffix, entry.FileName);
        if (renameEntry(RenameItemKind::Subtitle, j, entry.FullName(), newName))
            lists.setSubtitleName(j, newName);
        if (options.CzyAnaliza && services.analyseSubtitle) {
            const std::optional<QString> edited =
                services.analyseSubtitle(j, lists.subtitles().at(j).FullName());
            if (edited && !edited->isEmpty())
                lists.setSubtitleName(j, *edited);
        }
    }

    if (!options.CzyNFO)
        return report;
    for (int k = 0; k < n; ++k) {
        const TFileAVI film = lists.films().at(k);
        const QString nfoName = NfoFileName(film);
        if (!step(nfoName))
            return report;
        if (nfoName == film.FullName()) {
            report.failed << RenameFailure{RenameItemKind::Nfo,      k,        film.FullName(), nfoName,
                                           RenameProblem::NfoIsFilm, QString()};
            continue;
        }
        QString subtitleFormat;
        if (nfoFields.testFlag(nfoSUBTYPE) && k < lists.subtitleCount() && services.subtitleFormatName) {
            const QString subtitle = lists.subtitles().at(k).FullName();
            if (EntryExists(subtitle)) {
                try {
                    subtitleFormat = services.subtitleFormatName(subtitle);
                } catch (const Error& e) {
                    throw RenamingError(e, report);
                }
            }
        }
        const QStringList lines =
            BuildNfoLines(film, lists.originalTitle(), lists.localTitle(), nfoFields, texts, subtitleFormat);
        bool lossy = false;
        for (const QString& line : lines)
            lossy = lossy || !CanEncodeWindows1250(line);
        try {
            SaveTextFile(nfoName, lines, TextEncoding::Windows1250, false, true);
        } catch (const Error& e) {
            throw RenamingError(e, report);
        }
        report.nfoFiles << nfoName;
        if (lossy)
            report.nfoLossy << nfoName;
    }
    return report;
}

} // namespace vantrel
