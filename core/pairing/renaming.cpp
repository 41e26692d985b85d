/*
 * Plans and carries out the renaming of a pairing set: each film and subtitle gets the chosen
 * title, a CD number when its list holds more than one entry, and the suffix, and each film may
 * get an NFO file beside it. PlanRenaming checks every step against a Simulation of the disk as
 * the earlier steps leave it and records the problems it finds. RunRenaming then locks each folder
 * and works through films, then subtitles, then NFO files, asking the disk again before each
 * rename and updating the lists as names change.
 */
#include "core/pairing/renaming.h"

#include "core/media/media_info.h"
#include "core/platform/folder_lock.h"
#include "core/platform/safe_file.h"
#include "core/util/encodings.h"
#include "core/util/text_utils.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace vantrel {

namespace {

// A dangling symbolic link makes exists() false, but isSymLink still counts it as an entry that
// occupies the name.
bool EntryExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A regular file, also through a symbolic link.
bool IsRegularFile(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Something that is there but is no regular file: a folder, a pipe, a device.
bool IsOtherThanFile(const QString& path) {
    // A dangling link also counts, since EntryExists sees it while stat fails.
    return EntryExists(path) && !IsRegularFile(path);
}

bool IsEmptyName(const QString& fileName) {
    if (fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return true;
    return DeleteSpaces(RemoveExtension(fileName)).isEmpty();
}

// What is wrong with a file name the program would give, None when it is a plain visible name.
RenameProblem NameProblem(const QString& fileName) {
    if (IsEmptyName(fileName))
        return RenameProblem::EmptyName;
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QChar(0)))
        return RenameProblem::SeparatorInName;
    if (fileName.startsWith(QLatin1Char('.')))
        return RenameProblem::HiddenName;
    return RenameProblem::None;
}

bool IsSymLink(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// What a plan expects on disk once its earlier renames are done: names they vacated are gone, names
// they took are there. A real run passes no Simulation and sees the disk itself.
struct Simulation {
    QSet<QString> gone;
    QSet<QString> taken;

    bool exists(const QString& name) const {
        // A taken name exists whatever the disk says; a vacated name is absent unless a later step
        // has taken it again.
        return taken.contains(name) || (!gone.contains(name) && EntryExists(name));
    }
    // A chain A to B, then B to C, leaves gone holding A and B and taken holding C, so B is free
    // for the steps after it.
    void rename(const QString& from, const QString& to) {
        taken.remove(from);
        gone.insert(from);
        gone.remove(to);
        taken.insert(to);
    }
};

// The problem a rename from oldName to newName would meet now.
RenameProblem CheckRename(const QString& oldName, const QString& newName, const Simulation* sim) {
    // An unchanged name passes without any look at the disk, so a file that already carries its
    // planned name is never reported.
    if (oldName == newName)
        return RenameProblem::None;
    if (const RenameProblem bad = NameProblem(SplitFullName(newName).fileName); bad != RenameProblem::None)
        return bad;
    // Within a plan the source may be a name that an earlier step takes, which the disk does not
    // hold yet.
    if (!(sim ? sim->exists(oldName) : EntryExists(oldName)))
        return RenameProblem::SourceMissing;
    // A name an earlier step of a plan takes is a file that step renames, so it is checked there.
    if (!(sim && sim->taken.contains(oldName)) && !IsRegularFile(oldName))
        return RenameProblem::NotRegularFile;
    // A name that an earlier step took is refused outright. An existing target passes only when
    // IsSameFile matches it with the source.
    if (sim && sim->taken.contains(newName))
        return RenameProblem::TargetExists;
    if ((sim ? sim->exists(newName) : EntryExists(newName)) && !IsSameFile(oldName, newName))
        return RenameProblem::TargetExists;
    return RenameProblem::None;
}

// The new name is built for position index + 1 of count. DVD structure files keep their names and
// are neither checked nor recorded. Only a step with no problem enters the Simulation, so a
// failing step leaves its old name occupied for the steps after it.
PlannedRename PlanOne(RenameItemKind kind, int index, const QString& path, const QString& fileName,
                      const QString& title, int count, const QString& suffix, Simulation& sim) {
    PlannedRename p;
    p.kind = kind;
    p.index = index;
    p.oldName = path + fileName;
    p.newName = path + NewEntryFileName(title, index + 1, count, suffix, fileName);
    if (IsDvdStructureFile(fileName)) {
        p.leftInPlace = true;
        return p;
    }
    p.problem = CheckRename(p.oldName, p.newName, &sim);
    if (p.problem == RenameProblem::None && p.oldName != p.newName)
        sim.rename(p.oldName, p.newName);
    return p;
}

// Wraps a full name in a TFileAVI only to reuse the extension swap of NfoFileName, which keeps
// folders intact.
QString NfoNameOf(const QString& filmFullName) {
    TFileAVI film;
    const SplitName parts = SplitFullName(filmFullName);
    film.Path = parts.folder;
    film.FileName = parts.fileName;
    return NfoFileName(film);
}

} // namespace

// Polish message for each problem; SystemError falls back to detail or a general text, and a value
// outside the enum returns detail.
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
    case RenameProblem::NotRegularFile:
        return QStringLiteral("To nie jest zwykły plik (folder, potok lub urządzenie).");
    case RenameProblem::HiddenName:
        return QStringLiteral("Nowa nazwa zaczynałaby się od kropki, więc plik stałby się ukryty.");
    case RenameProblem::SeparatorInName:
        return QStringLiteral("Nowa nazwa zawierałaby znak „/”.");
    case RenameProblem::LinkInTheWay:
        return QStringLiteral("W miejscu pliku stoi dowiązanie symboliczne; program go nie zastąpi.");
    }
    return detail;
}

bool IsDvdStructureFile(const QString& fileName) {
    // Matches names such as VIDEO_TS.IFO or VTS_01_1.VOB in any letter case.
    const QRegularExpression dvd(QStringLiteral("^(VIDEO_TS|VTS_[0-9]{2}_[0-9])\\.(IFO|BUP|VOB)$"),
                                 QRegularExpression::CaseInsensitiveOption);
    return dvd.match(fileName).hasMatch();
}

QString LeftInPlaceText() {
    return QStringLiteral("Plik struktury DVD-Video: zostaje pod swoją nazwą.");
}

// Gives the suffix as a leading space plus its text without spaces, or empty when nothing is left.
QString NormalizeSuffix(const QString& suffix) {
    const QString compact = DeleteSpaces(suffix);
    return compact.isEmpty() ? compact : QLatin1Char(' ') + compact;
}

// With count 3, title "Matrix", suffix " Lektor" and old name "a.avi", entry 2 becomes "Matrix CD2
// Lektor.avi" before CleanFileName; a list of one gets no CD number.
QString NewEntryFileName(const QString& title, int number, int count, const QString& suffix,
                         const QString& oldFileName) {
    const QString ext = FileNameExtension(oldFileName);
    if (count > 1)
        return CleanFileName(title + QStringLiteral(" CD") + QString::number(number) + suffix + ext);
    return CleanFileName(title + suffix + ext);
}

// Films are planned before subtitles in one Simulation, so a subtitle cannot take a name a film
// step claims. Subtitles with a blank file name are marked skipped and left out of subtitleCount,
// but the CD count passed on is still m, the full list size.
RenamePlan PlanRenaming(const PairingLists& lists, const TOptions& options, const NfoTexts& texts) {
    RenamePlan plan;
    plan.title = lists.chosenTitle();
    plan.suffix = NormalizeSuffix(options.ADDName);
    Simulation sim;
    const int n = lists.filmCount();
    plan.filmCount = n;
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
        ++plan.subtitleCount;
        plan.subtitles << PlanOne(RenameItemKind::Subtitle, j, e.Path, e.FileName, plan.title, m, plan.suffix,
                                  sim);
    }
    // A film that is not a regular file gets no NFO entry. Any other film gets one when NFO
    // writing is on, or when an NFO file written here under its old name has to follow the rename.
    for (const PlannedRename& p : std::as_const(plan.films)) {
        if (p.problem == RenameProblem::NotRegularFile)
            continue;
        PlannedNfo nfo;
        nfo.index = p.index;
        nfo.write = options.CzyNFO;
        nfo.name = NfoNameOf(p.changes() ? p.newName : p.oldName);
        const QString old = NfoNameOf(p.oldName);
        // The old NFO file is carried along only when the film is renamed, its NFO name changes,
        // that old name is not the film itself, and IsWrittenNfoFile recognises the file.
        if (p.changes() && old != nfo.name && old != p.oldName && IsWrittenNfoFile(old, texts))
            nfo.previous = old;
        if (!nfo.write && nfo.previous.isEmpty())
            continue; // nothing to write and nothing to carry along
        if (nfo.write) {
            // A film named "x.nfo" has its own name as NFO name, and writing would overwrite it.
            if (nfo.name == (p.changes() ? p.newName : p.oldName))
                nfo.problem = RenameProblem::NfoIsFilm;
            else if (IsSymLink(nfo.name))
                nfo.problem = RenameProblem::LinkInTheWay;
        } else {
            // When nothing is written, the old NFO file is only renamed, so it is checked and
            // recorded in the Simulation like any other step.
            nfo.problem = CheckRename(nfo.previous, nfo.name, &sim);
            if (nfo.problem == RenameProblem::None)
                sim.rename(nfo.previous, nfo.name);
        }
        if (nfo.write && nfo.problem == RenameProblem::None)
            plan.nfoFiles << nfo.name;
        plan.nfos << nfo;
    }
    return plan;
}

RenameReport RunRenaming(PairingLists& lists, TOptions& options, NfoFields nfoFields, const NfoTexts& texts,
                         const RenameServices& services) {
    return RunRenaming(lists, PlanRenaming(lists, options, texts), options, nfoFields, texts, services);
}

// Runs a given plan against the lists as they now stand, and options.ADDName takes the plan's
// normalised suffix. A failing lock, subtitle format detection or NFO write throws RenamingError,
// which carries the report so far.
RenameReport RunRenaming(PairingLists& lists, const RenamePlan& plan, TOptions& options, NfoFields nfoFields,
                         const NfoTexts& texts, const RenameServices& services) {
    RenameReport report;
    options.ADDName = plan.suffix;

    // Two runs in one folder would each plan names the other is taking; the second one is refused.
    QStringList folders;
    // Folders of all unskipped films and subtitles; an empty folder means the current one, which
    // is locked as ".".
    for (const PlannedRename& p : plan.films + plan.subtitles)
        if (!p.skipped)
            folders << SplitFullName(p.oldName).folder;
    folders.removeDuplicates();
    std::vector<std::unique_ptr<FolderLock>> locks;
    for (const QString& folder : std::as_const(folders)) {
        try {
            locks.push_back(std::make_unique<FolderLock>(folder.isEmpty() ? QStringLiteral(".") : folder));
        } catch (const Error& e) {
            throw RenamingError(e, report);
        }
        if (!locks.back()->held())
            throw RenamingError(Error(kRenameFolderBusy, {locks.back()->folder()}), report);
    }
    // The total counts unskipped films and subtitles plus the NFO files to write; moving an old
    // NFO file takes no step.
    int total = 0;
    for (const PlannedRename& p : plan.films + plan.subtitles)
        total += p.skipped ? 0 : 1;
    for (const PlannedNfo& nfo : plan.nfos)
        total += nfo.write ? 1 : 0;
    int done = 0;
    // progress is asked before each item; a false answer sets stopped, and the run returns the
    // report as it stands. done counts items started.
    const auto step = [&](const QString& current) {
        if (services.progress && !services.progress(done, total, current)) {
            report.stopped = true;
            return false;
        }
        ++done;
        return true;
    };

    // Renames one file as planned; true when it now carries the new name.
    const auto rename = [&](const PlannedRename& p) {
        // A DVD structure file is reported as left in place and returns false, so the list keeps
        // its name.
        if (p.leftInPlace) {
            report.leftInPlace << RenameDone{p.kind, p.index, p.oldName, p.newName};
            return false;
        }
        // The disk may have changed since the plan was made: it is asked again.
        RenameProblem problem =
            p.problem != RenameProblem::None ? p.problem : CheckRename(p.oldName, p.newName, nullptr);
        QString detail;
        if (problem == RenameProblem::None && p.oldName != p.newName) {
            QFile file(p.oldName);
            // After a failed rename the target is checked again: another file there gives
            // TargetExists, anything else SystemError with Qt's error text.
            if (!file.rename(p.newName)) {
                problem = EntryExists(p.newName) && !IsSameFile(p.oldName, p.newName)
                              ? RenameProblem::TargetExists
                              : RenameProblem::SystemError;
                detail = file.errorString();
            } else {
                report.renamed << RenameDone{p.kind, p.index, p.oldName, p.newName};
            }
        }
        if (problem != RenameProblem::None) {
            report.failed << RenameFailure{p.kind, p.index, p.oldName, p.newName, problem, detail};
            return false;
        }
        return true;
    };
    // A planned entry that no longer stands in the lists as it did is not touched.
    const auto stillListed = [](const auto& list, const PlannedRename& p) {
        // A plan entry is matched by index and full name, so an entry moved, removed or renamed
        // since planning is reported as missing.
        return p.index >= 0 && p.index < list.size() && list.at(p.index).FullName() == p.oldName;
    };
    const auto missing = [&](const PlannedRename& p) {
        report.failed << RenameFailure{p.kind, p.index, p.oldName, p.newName, RenameProblem::SourceMissing,
                                       {}};
    };

    for (const PlannedRename& p : plan.films) {
        if (!step(p.oldName))
            return report;
        if (!stillListed(lists.films(), p)) {
            missing(p);
            continue;
        }
        if (rename(p))
            lists.setFilmName(p.index, p.newName);
        // The entry's name is read after any rename; a folder, pipe or device gets no technical
        // analysis.
        if (IsOtherThanFile(lists.films().at(p.index).FullName()))
            continue;
        if (!options.AutoTech)
            continue;
        const QString name = lists.films().at(p.index).FullName();
        // Values read ahead by AnalysePlannedFilms are used when they were stored for this index
        // under this name; otherwise analyzeFilm reads the file now.
        if (const std::optional<MediaValues> read =
                services.filmValues ? services.filmValues->find(p.index, name) : std::nullopt)
            lists.setFilmTechnical(p.index, *read);
        else if (services.analyzeFilm)
            lists.setFilmTechnical(p.index, services.analyzeFilm(name));
    }

    for (const PlannedRename& p : plan.subtitles) {
        if (p.skipped)
            continue;
        if (!step(p.oldName))
            return report;
        if (!stillListed(lists.subtitles(), p)) {
            missing(p);
            continue;
        }
        if (rename(p))
            lists.setSubtitleName(p.index, p.newName);
        // analyseSubtitle may return a new name for the subtitle. An absent or empty result, or a
        // list that has shrunk in the meantime, keeps the current name.
        if (options.CzyAnaliza && services.analyseSubtitle) {
            const std::optional<QString> edited =
                services.analyseSubtitle(p.index, lists.subtitles().at(p.index).FullName());
            if (edited && !edited->isEmpty() && p.index < lists.subtitleCount())
                lists.setSubtitleName(p.index, *edited);
        }
    }

    for (const PlannedNfo& planned : plan.nfos) {
        if (planned.index >= lists.filmCount())
            continue;
        const TFileAVI film = lists.films().at(planned.index);
        PlannedNfo nfo = planned;
        // A film whose rename failed after all keeps its old name, and its NFO file follows it.
        if (NfoFileName(film) != nfo.name) {
            nfo.name = NfoFileName(film);
            nfo.previous.clear();
            nfo.problem = nfo.name == film.FullName() ? RenameProblem::NfoIsFilm : RenameProblem::None;
        }
        // Move-only entries go through the same rename lambda, which checks the disk again, and
        // they take no progress step.
        if (!nfo.write) {
            if (!nfo.previous.isEmpty())
                rename(PlannedRename{RenameItemKind::Nfo, nfo.index, nfo.previous, nfo.name, false, false,
                                     nfo.problem});
            continue;
        }
        if (!step(nfo.name))
            return report;
        // A folder, pipe or device in place of the film was reported above and gets no NFO file.
        if (IsOtherThanFile(film.FullName()))
            continue;
        if (nfo.problem != RenameProblem::None) {
            report.failed << RenameFailure{RenameItemKind::Nfo, nfo.index, film.FullName(), nfo.name,
                                           nfo.problem,         QString()};
            continue;
        }
        QString subtitleFormat;
        // The subtitle at the same index is the paired one. Only a regular file is asked for its
        // format; otherwise the line stays empty.
        if (nfoFields.testFlag(nfoSUBTYPE) && nfo.index < lists.subtitleCount() &&
            services.subtitleFormatName) {
            const QString subtitle = lists.subtitles().at(nfo.index).FullName();
            if (IsRegularFile(subtitle)) {
                try {
                    subtitleFormat = services.subtitleFormatName(subtitle);
                } catch (const Error& e) {
                    throw RenamingError(e, report);
                }
            }
        }
        const QStringList lines =
            BuildNfoLines(film, lists.originalTitle(), lists.localTitle(), nfoFields, texts, subtitleFormat);
        // Lines that Windows-1250 cannot hold are still written, and the file is listed in
        // nfoLossy.
        bool lossy = false;
        for (const QString& line : lines)
            lossy = lossy || !CanEncodeWindows1250(line);
        try {
            bool ok = true;
            WriteFileAtomically(nfo.name, EncodeTextFile(lines, TextEncoding::Windows1250, false, &ok),
                                LinkRule::Refuse);
        } catch (const Error& e) {
            throw RenamingError(e, report);
        }
        report.nfoFiles << nfo.name;
        if (lossy)
            report.nfoLossy << nfo.name;
        // The old name's NFO file is replaced by the new one; checked again, as the disk may have changed.
        if (!nfo.previous.isEmpty() && IsWrittenNfoFile(nfo.previous, texts) && QFile::remove(nfo.previous))
            report.nfoReplaced << RenameDone{RenameItemKind::Nfo, nfo.index, nfo.previous, nfo.name};
    }
    return report;
}

// Values come back only when fullName is one of the two names recorded for the index, old or new,
// so an entry whose name has changed gets read afresh.
std::optional<MediaValues> PlannedFilmValues::find(int index, const QString& fullName) const {
    if (index < 0 || index >= byIndex.size() || !names.at(index).contains(fullName))
        return std::nullopt;
    return byIndex.at(index);
}

// Reads each planned film before the run and stores it by plan index. The vectors are sized to the
// highest index + 1, so slots that were not read hold empty values and no names. A stop request,
// before a file or during one, ends the reading and keeps what was read before.
PlannedFilmValues AnalysePlannedFilms(const RenamePlan& plan, TMediaInfo& media, MediaHost& host) {
    PlannedFilmValues read;
    int count = 0;
    for (const PlannedRename& p : plan.films)
        count = std::max(count, p.index + 1);
    read.byIndex.resize(count);
    read.names.resize(count);
    int done = 0;
    for (const PlannedRename& p : plan.films) {
        host.progress(done++, int(plan.films.size()), p.oldName);
        if (host.stopRequested())
            break;
        // The run reads only regular files, under the name the film has when it gets there; the contents
        // are the same under either.
        if (p.index < 0 || IsOtherThanFile(p.oldName))
            continue;
        media.AnalyzeFile(p.oldName, host);
        if (media.StopRequested())
            break; // a read cut short is not the film's data: the run, stopped too, takes none
        read.byIndex[p.index] = media.values();
        read.names[p.index] = QStringList{p.oldName, p.newName};
    }
    return read;
}

} // namespace vantrel
