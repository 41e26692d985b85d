/*
 * Keeps a set's film and subtitle lists, paired by position, together with its two title fields,
 * and shows each list to views through a PairingListModel that reads the owner's vectors by row.
 * Changes to a vector are made inside PairingLists, either between the model's begin and end calls
 * or followed by a dataChanged. appendEntry and renumber keep every Number at index plus one.
 * ClassifyFileName picks the lists a name goes to by its extension, and appending a film may fill
 * the chosen title field from its name.
 */
#include "core/pairing/pairing_lists.h"

#include "core/util/text_utils.h"

#include <QRegularExpression>

#include <new>
#include <utility>

namespace vantrel {

namespace {

// The extension test is containment in these texts, not equality with one item: "T" qualifies for
// both lists (it occurs in "QT" and in "TXT").
const QString kFilmExtensions = QStringLiteral("AVI, ASF, VCD, MPE, MPG, MPEG, OGM, MOV, QT, WMV, WM, DAT, "
                                               "M1V, MP2, MP2V, MPV2, MPA, RMVB, RM, RMF, IFO, "
                                               "MKV, MK3D, WEBM, MP4, M4V, TS, M2TS, MTS");
const QString kSubtitleExtensions =
    QStringLiteral("TXT, SUB, DKS, PSB, SMM, SCR, MPL, PJS, SRT, TTS, VSF, ZEG");

// Exact match against one comma-separated item, unlike the substring test in ClassifyFileName.
bool isListedItem(const QString& list, const QString& ext) {
    return list.split(QStringLiteral(", ")).contains(ext);
}

} // namespace

ListMembership ClassifyFileName(const QString& fullName) {
    // Upper-cased extension without its dot: "film.Mkv" gives "MKV"; a name without an extension
    // qualifies for neither list.
    const QString ext = FileNameExtension(fullName).mid(1).toUpper();
    if (ext.isEmpty())
        return {};
    // Substring tests, so a fragment also qualifies: "AV" passes the film test alone.
    ListMembership m{kFilmExtensions.contains(ext), kSubtitleExtensions.contains(ext)};
    // A film extension named in full is no subtitle for being part of one ("TS" in "TTS").
    if (isListedItem(kFilmExtensions, ext) && !isListedItem(kSubtitleExtensions, ext))
        m.subtitle = false;
    return m;
}

// --- PairingListModel -------------------------------------------------------------------------------

PairingListModel::PairingListModel(PairingLists& owner, PairingListKind kind)
    : QAbstractListModel(&owner), owner_(owner), kind_(kind) {}

int PairingListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return kind_ == PairingListKind::Films ? owner_.filmCount() : owner_.subtitleCount();
}

// Rejects any index outside the single column or the current row range, so a stale index from a
// view gets an empty QVariant.
QVariant PairingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.parent().isValid() || index.column() != 0 || index.row() < 0 ||
        index.row() >= rowCount())
        return {};
    // A generic lambda, so one role switch serves both TFileAVI and TFileTXT; ToolTipRole and
    // FullNameRole both give Path + FileName.
    const auto value = [role](const auto& e) -> QVariant {
        switch (role) {
        case Qt::DisplayRole:
            return EntryDisplayText(e.Number, e.FileName);
        case Qt::ToolTipRole:
        case FullNameRole:
            return e.FullName();
        case NumberRole:
            return e.Number;
        default:
            return {};
        }
    };
    return kind_ == PairingListKind::Films ? value(owner_.films_.at(index.row()))
                                           : value(owner_.subtitles_.at(index.row()));
}

QHash<int, QByteArray> PairingListModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(FullNameRole, "fullName");
    names.insert(NumberRole, "number");
    return names;
}

// --- PairingLists -----------------------------------------------------------------------------------

PairingLists::PairingLists(QObject* parent)
    : QObject(parent), filmModel_(new PairingListModel(*this, PairingListKind::Films)),
      subtitleModel_(new PairingListModel(*this, PairingListKind::Subtitles)) {}

PairingLists::~PairingLists() = default;

// The new entry's Number is the old size plus one, so a list of 3 gets Number 4 at row 3. With
// announce, the append is bracketed by beginInsertRows and endInsertRows. A rebuild passes false
// because it already runs inside a model reset. A std::bad_alloc raised in here returns false
// instead of propagating.
template <typename Entry>
bool PairingLists::appendEntry(QVector<Entry>& list, PairingListModel* model, const QString& fullName,
                               bool announce) {
    try {
        const SplitName parts = SplitFullName(fullName);
        if (parts.fileName.isEmpty())
            return false;
        Entry entry;
        entry.Number = int32_t(list.size()) + 1;
        entry.Path = parts.folder;
        entry.FileName = parts.fileName;
        const int row = int(list.size());
        if (announce)
            model->beginInsertRows(QModelIndex(), row, row);
        list.append(std::move(entry));
        if (announce)
            model->endInsertRows();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// filmCountChanged goes out only for announced appends; RemoveEntry sends its own after the
// rebuild. A title is proposed after every successful append, announced or not.
bool PairingLists::appendFilm(const QString& fullName, bool announce) {
    if (!appendEntry(films_, filmModel_, fullName, announce))
        return false;
    if (announce)
        emit filmCountChanged(filmCount());
    proposeTitle(SplitFullName(fullName).fileName);
    return true;
}

bool PairingLists::appendSubtitle(const QString& fullName, bool announce) {
    return appendEntry(subtitles_, subtitleModel_, fullName, announce);
}

// Trace: the title "Matrix CD1 Lektor" with suffix "Lektor" loses " Lektor" (7 characters) and
// becomes "Matrix CD1"; the marker regex then matches " CD1" at position 6, leaving "Matrix".
QString ProposedTitle(const QString& fileName, const QString& suffix) {
    QString title = RemoveExtension(fileName);
    const QString compact = DeleteSpaces(suffix);
    // The size test keeps at least one character in front of the space, so a title that is nothing
    // but the suffix is not emptied.
    if (!compact.isEmpty() && title.size() > compact.size() + 1 &&
        title.endsWith(QLatin1Char(' ') + compact, Qt::CaseInsensitive))
        title.chop(compact.size() + 1);
    static const QRegularExpression marker(QStringLiteral("[._\\- ]+(?:cd|part|disc|disk)[ ._-]?[0-9]+$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = marker.match(title);
    // capturedStart() > 0 keeps a name that is only a marker, such as "-CD1", from becoming empty.
    if (match.hasMatch() && match.capturedStart() > 0)
        title.truncate(match.capturedStart());
    return title;
}

// Only the field of the current choice is filled, and only while it is empty, so the first film
// with a usable name sets the title and later films leave it alone; a proposal for the field that
// is not chosen is dropped.
void PairingLists::proposeTitle(const QString& fileName) {
    const QString proposal = ProposedTitle(fileName, titleSuffix_);
    if (titleChoice_ == TitleChoice::Original && originalTitle_.isEmpty() && !proposal.isEmpty()) {
        originalTitle_ = proposal;
        emit titlesChanged();
    } else if (titleChoice_ == TitleChoice::Local && localTitle_.isEmpty() && !proposal.isEmpty()) {
        localTitle_ = proposal;
        emit titlesChanged();
    }
}

bool PairingLists::AddFilmFile(const QString& fullName) {
    return appendFilm(fullName, true);
}

bool PairingLists::AddSubtitleFile(const QString& fullName) {
    return appendSubtitle(fullName, true);
}

bool PairingLists::AddToList(PairingListKind target, const QString& fullName) {
    return target == PairingListKind::Films ? AddFilmFile(fullName) : AddSubtitleFile(fullName);
}

// A name that passes both tests, such as one with extension "T", is added to each list and counts
// 2.
int PairingLists::ClassifyAndAdd(const QString& fullName) {
    const ListMembership m = ClassifyFileName(fullName);
    int added = 0;
    if (m.film && AddToList(PairingListKind::Films, fullName))
        ++added;
    if (m.subtitle && AddToList(PairingListKind::Subtitles, fullName))
        ++added;
    return added;
}

// std::exchange empties the vector, so the unannounced re-appends number from 1 again, carry empty
// MediaValues and offer each film's name to proposeTitle, all inside one model reset. An
// out-of-range index drops nothing but still rebuilds.
void PairingLists::RemoveEntry(PairingListKind kind, int index) {
    // The views are told before the entries go, so nothing reads a row that is already gone.
    PairingListModel* m = model(kind);
    m->beginResetModel();
    const auto rebuildWithout = [this, index](auto& list,
                                              bool (PairingLists::*append)(const QString&, bool)) {
        const auto old = std::exchange(list, {});
        for (int i = 0; i < old.size(); ++i)
            if (i != index)
                (this->*append)(old.at(i).FullName(), false);
    };
    if (kind == PairingListKind::Films)
        rebuildWithout(films_, &PairingLists::appendFilm);
    else
        rebuildWithout(subtitles_, &PairingLists::appendSubtitle);
    m->endResetModel();
    if (kind == PairingListKind::Films)
        emit filmCountChanged(filmCount());
}

// Each model is reset around its own vector. filmCountChanged is sent even when the lists were
// already empty, titlesChanged only when a title had text; titleChoice_ and titleSuffix_ keep
// their values.
void PairingLists::Clear() {
    filmModel_->beginResetModel();
    films_.clear();
    filmModel_->endResetModel();
    subtitleModel_->beginResetModel();
    subtitles_.clear();
    subtitleModel_->endResetModel();
    const bool hadTitles = !originalTitle_.isEmpty() || !localTitle_.isEmpty();
    originalTitle_.clear();
    localTitle_.clear();
    emit filmCountChanged(0);
    if (hadTitles)
        emit titlesChanged();
}

void PairingLists::renumber(PairingListKind kind, int first, int last) {
    for (int i = first; i <= last; ++i) {
        if (kind == PairingListKind::Films)
            films_[i].Number = i + 1;
        else
            subtitles_[i].Number = i + 1;
    }
}

void PairingLists::announceRows(PairingListKind kind, int first, int last) {
    PairingListModel* m = model(kind);
    emit m->dataChanged(m->index(first), m->index(last));
}

// Swap exchanges two rows in place, so only those two get new numbers and change signals. Shift
// moves one row through beginMoveRows and renumbers the whole range between the two positions.
bool PairingLists::MoveEntry(PairingListKind kind, int from, int to, MoveMode mode) {
    const int count = kind == PairingListKind::Films ? filmCount() : subtitleCount();
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return false;
    if (mode == MoveMode::Swap) {
        if (kind == PairingListKind::Films)
            films_.swapItemsAt(from, to);
        else
            subtitles_.swapItemsAt(from, to);
        renumber(kind, from, from);
        renumber(kind, to, to);
        announceRows(kind, from, from);
        announceRows(kind, to, to);
        return true;
    }
    PairingListModel* m = model(kind);
    // Qt wants the destination as the row in the old list that the item lands before, so a
    // downward move passes to + 1: moving 1 to 3 passes 4, while QVector::move(1, 3) leaves the
    // item at index 3.
    m->beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    if (kind == PairingListKind::Films)
        films_.move(from, to);
    else
        subtitles_.move(from, to);
    m->endMoveRows();
    // Every row between the two indexes has changed position, so all of them are renumbered:
    // moving 4 to 1 renumbers rows 1 to 4.
    const int first = std::min(from, to);
    const int last = std::max(from, to);
    renumber(kind, first, last);
    announceRows(kind, first, last);
    return true;
}

// Setting the value a field already holds sends no signal.
void PairingLists::setOriginalTitle(const QString& title) {
    if (title == originalTitle_)
        return;
    originalTitle_ = title;
    emit titlesChanged();
}

void PairingLists::setLocalTitle(const QString& title) {
    if (title == localTitle_)
        return;
    localTitle_ = title;
    emit titlesChanged();
}

void PairingLists::setTitleChoice(TitleChoice choice) {
    if (choice == titleChoice_)
        return;
    titleChoice_ = choice;
    emit titlesChanged();
}

// Replaces the folder and file name but keeps Number and, for films, Media. An index out of range
// is ignored, and unlike appendEntry an empty file-name part is accepted.
template <typename Entry>
void PairingLists::setEntryName(QVector<Entry>& list, PairingListKind kind, int index,
                                const QString& fullName) {
    if (index < 0 || index >= list.size())
        return;
    const SplitName parts = SplitFullName(fullName);
    list[index].Path = parts.folder;
    list[index].FileName = parts.fileName;
    announceRows(kind, index, index);
}

void PairingLists::setFilmName(int index, const QString& fullName) {
    setEntryName(films_, PairingListKind::Films, index, fullName);
}

void PairingLists::setSubtitleName(int index, const QString& fullName) {
    setEntryName(subtitles_, PairingListKind::Subtitles, index, fullName);
}

void PairingLists::setFilmTechnical(int index, const MediaValues& values) {
    if (index < 0 || index >= filmCount())
        return;
    films_[index].Media = values;
    announceRows(PairingListKind::Films, index, index);
}

} // namespace vantrel
