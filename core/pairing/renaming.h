#pragma once

#include "core/config/options.h"
#include "core/media/media_values.h"
#include "core/pairing/nfo_writer.h"
#include "core/pairing/pairing_lists.h"
#include "core/util/error.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace vantrel {

struct PlannedFilmValues;

// The outside work a renaming run asks for. Each may be left empty: that step is then skipped.
struct RenameServices {
    // Films read before the run (AnalysePlannedFilms): the run takes their values instead of calling
    // analyzeFilm. Must outlive the run.
    const PlannedFilmValues* filmValues = nullptr;
    // The ten technical texts of a film file (AutoTech).
    std::function<MediaValues(const QString& fullName)> analyzeFilm;
    // The format name of a subtitle file for the NFO line; throws Error when the file cannot be read.
    std::function<QString(const QString& fullName)> subtitleFormatName;
    // The automatic dictionary analysis of one renamed subtitle entry (CzyAnaliza): runs the editor on
    // it and returns the file name it ended with, or nullopt when the name stays.
    std::function<std::optional<QString>(int index, const QString& fullName)> analyseSubtitle;
    // Called before each step with the steps done so far and the total; false stops the run.
    std::function<bool(int done, int total, const QString& current)> progress;
};

class TMediaInfo;
class MediaHost;

// The real media analysis and subtitle detection; analyseSubtitle and progress stay empty. media and
// host are the caller's (the window's component and its wait panel); when null, the services keep
// their own component and a host that shows nothing. Given ones must outlive the services.
RenameServices DefaultRenameServices(TMediaInfo* media = nullptr, MediaHost* host = nullptr);

enum class RenameItemKind { Film, Subtitle, Nfo };

enum class RenameProblem {
    None,
    TargetExists,    // another file already has the new name
    SourceMissing,   // the entry's file is gone
    EmptyName,       // the new name would consist of its extension only (or be "." or "..")
    NfoIsFilm,       // the NFO file would replace the film itself
    SystemError,     // the file system refused (detail holds its message)
    NotRegularFile,  // the entry names a folder, a pipe or a device: only regular files are renamed
    HiddenName,      // the new name would begin with a dot and so hide the file
    SeparatorInName, // the new name would hold a folder separator or a null character
    LinkInTheWay,    // a symbolic link stands where the program would write a file of its own
};

// A user-facing sentence for a problem (Polish, like the rest of the interface).
QString RenameProblemText(RenameProblem problem, const QString& detail = QString());

// A file of a DVD-Video structure (VIDEO_TS.IFO/BUP/VOB, VTS_nn_n.IFO/BUP/VOB): players find these by
// their names, so they are analysed but never renamed.
bool IsDvdStructureFile(const QString& fileName);
// Why such a file kept its name (a user-facing sentence, like RenameProblemText).
QString LeftInPlaceText();
// The message of a run refused because another one works in the same folder (%1 the folder).
inline const QString kRenameFolderBusy =
    QStringLiteral("W folderze %1 trwa już inna zmiana nazw; spróbuj ponownie, gdy się zakończy.");

// "" or a single space followed by the suffix with every space removed.
QString NormalizeSuffix(const QString& suffix);
// The new file name of an entry: CleanFileName(title [+ " CD" + number when count > 1] + suffix +
// the old extension as it stands).
QString NewEntryFileName(const QString& title, int number, int count, const QString& suffix,
                         const QString& oldFileName);

struct PlannedRename {
    RenameItemKind kind = RenameItemKind::Film;
    int index = -1;
    QString oldName; // full names
    QString newName;
    bool skipped = false;     // a subtitle entry without a name is left alone
    bool leftInPlace = false; // a DVD-Video structure file keeps its name
    RenameProblem problem = RenameProblem::None;

    bool changes() const {
        return !skipped && !leftInPlace && problem == RenameProblem::None && oldName != newName;
    }
};

// The NFO file of one film. With NFO files on it is written under name; an NFO file this program wrote
// under the film's old name (previous) is then removed, since the new one takes its place. With NFO
// files off, previous is only renamed to name along with its film.
struct PlannedNfo {
    int index = -1; // the film
    QString name;   // full names
    QString previous;
    bool write = true;
    RenameProblem problem = RenameProblem::None;
};

// What a run does, computed without changing anything on disk or in the lists. The preview shows it and
// the run carries it out, so both always agree; it is a plain value that a run may keep a copy of.
struct RenamePlan {
    QString title;
    QString suffix; // normalised
    QVector<PlannedRename> films;
    QVector<PlannedRename> subtitles;
    QVector<PlannedNfo> nfos;
    QStringList nfoFiles; // full names of the NFO files written, one per film when NFO files are on
    int filmCount = 0;    // the pairing counts: films, and subtitle entries with a name
    int subtitleCount = 0;

    // The lists do not pair one to one: some films or subtitle files would have no partner.
    bool countsDiffer() const { return subtitleCount > 0 && subtitleCount != filmCount; }
};

// texts gives the title captions by which an NFO file this program wrote is recognised.
RenamePlan PlanRenaming(const PairingLists& lists, const TOptions& options, const NfoTexts& texts = {});

struct RenameFailure {
    RenameItemKind kind = RenameItemKind::Film;
    int index = -1;
    QString oldName;
    QString newName;
    RenameProblem problem = RenameProblem::None;
    QString detail;

    QString text() const { return RenameProblemText(problem, detail); }
};

struct RenameDone {
    RenameItemKind kind = RenameItemKind::Film;
    int index = -1;
    QString oldName;
    QString newName;
};

struct RenameReport {
    QVector<RenameDone> renamed;     // renames that happened (names that were already right are not here)
    QVector<RenameFailure> failed;   // every rename or NFO file that did not happen, with the reason
    QVector<RenameDone> leftInPlace; // DVD-Video structure files analysed but kept under their names
    QStringList nfoFiles;            // NFO files written
    QVector<RenameDone> nfoReplaced; // NFO files of the films' old names, removed for their new ones
    QStringList nfoLossy;            // NFO files written with characters Windows-1250 cannot hold
    bool stopped = false;            // the progress callback asked to stop

    bool succeeded() const { return failed.isEmpty() && !stopped; }
};

// A file error that ended a run (an unreadable subtitle for the format line, an NFO file that could not
// be written). What was done up to then stays done and is in report().
class RenamingError : public Error {
public:
    RenamingError(const QString& message, RenameReport report) : Error(message), report_(std::move(report)) {}
    // The error that ended the run, with its message key kept for translation.
    RenamingError(const Error& cause, RenameReport report)
        : Error(cause.key(), cause.args()), report_(std::move(report)) {}
    const RenameReport& report() const noexcept { return report_; }

private:
    RenameReport report_;
};

// Renames every film and then every subtitle entry after the chosen title, reads the films' technical
// data (AutoTech), runs the subtitle analysis (CzyAnaliza) and writes one NFO file per film (CzyNFO).
// options.ADDName is normalised in place. A rename never replaces an existing file; a failed rename
// leaves the entry's name and is listed in the report. Only regular files are renamed (nor analysed, nor
// given an NFO file); DVD-Video structure files keep their names. The folders of the entries are claimed
// for the run: while another run holds one of them, nothing is done and RenamingError says so. Throws
// RenamingError as described above.
RenameReport RunRenaming(PairingLists& lists, TOptions& options, NfoFields nfoFields, const NfoTexts& texts,
                         const RenameServices& services);
// The same for a plan made before (shown in a preview): its names are the ones used. An entry that no
// longer stands in the lists as planned is left alone and reported as missing.
RenameReport RunRenaming(PairingLists& lists, const RenamePlan& plan, TOptions& options, NfoFields nfoFields,
                         const NfoTexts& texts, const RenameServices& services);

// The technical data of the films a run would read (AutoTech), read before the run: by film index, empty
// where a film was not read (no regular file, or STOP came first). It only reads, so it may run on a
// worker thread while the lists stay as they are; progress goes to the host, the host's token stops it,
// and the DVD title picker is asked through the host.
struct PlannedFilmValues {
    QVector<std::optional<MediaValues>> byIndex;
    QVector<QStringList> names; // the names under which the run may ask for each film: new and old

    // What was read for the film the run asks about under fullName, if it was read.
    std::optional<MediaValues> find(int index, const QString& fullName) const;
};
PlannedFilmValues AnalysePlannedFilms(const RenamePlan& plan, TMediaInfo& media, MediaHost& host);

} // namespace vantrel
