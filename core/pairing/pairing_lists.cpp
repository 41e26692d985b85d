#include "core/pairing/pairing_lists.h"

#include "core/util/text_utils.h"

#include <new>
#include <utility>

namespace vantrel {

namespace {

// The extension test is containment in these texts, not equality with one item: "T" qualifies for
// both lists (it occurs in "QT" and in "TXT").
const QString kFilmExtensions = QStringLiteral("AVI, ASF, VCD, MPE, MPG, MPEG, OGM, MOV, QT, WMV, WM, DAT, "
                                               "M1V, MP2, MP2V, MPV2, MPA, RMVB, RM, RMF, IFO");
const QString kSubtitleExtensions =
    QStringLiteral("TXT, SUB, DKS, PSB, SMM, SCR, MPL, PJS, SRT, TTS, VSF, ZEG");

} // namespace

ListMembership ClassifyFileName(const QString& fullName) {
    const QString ext = FileNameExtension(fullName).mid(1).toUpper();
    if (ext.isEmpty())
        return {};
    return {kFilmExtensions.contains(ext), kSubtitleExtensions.contains(ext)};
}

// --- PairingListModel -------------------------------------------------------------------------------

PairingListModel::PairingListModel(PairingLists& owner, PairingListKind kind)
    : QAbstractListModel(&owner), owner_(owner), kind_(kind) {}

int PairingListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return kind_ == PairingListKind::Films ? owner_.filmCount() : owner_.subtitleCount();
}

QVariant PairingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.parent().isValid() || index.column() != 0 || index.row() < 0 ||
        index.row() >= rowCount())
        return {};
    int32_t number = 0;
    QString fileName;
    QString fullName;
    if (kind_ == PairingListKind::Films) {
        const TFileAVI& e = owner_.films_.at(index.row());
        number = e.Number;
        fileName = e.FileName;
        fullName = e.FullName();
    } else {
        const TFileTXT& e = owner_.subtitles_.at(index.row());
        number = e.Number;
        fileName = e.FileName;
        fullName = e.FullName();
    }
    switch (role) {
    case Qt::DisplayRole:
        return EntryDisplayText(number, fileName);
    case Qt::ToolTipRole:
    case FullNameRole:
        return fullName;
    case NumberRole:
        return number;
    default:
        return {};
    }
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

bool PairingLists::appendFilm(const QString& fullName, bool announce) {
    try {
        const SplitName parts = SplitFullName(fullName);
        if (parts.fileName.isEmpty())
            return false;
        TFileAVI entry;
        entry.Number = int32_t(films_.size()) + 1;
        entry.Path = parts.folder;
        entry.FileName = parts.fileName;
        const int row = int(films_.size());
        if (announce)
            filmModel_->beginInsertRows(QModelIndex(), row, row);
        films_.append(std::move(entry));
        if (announce) {
            filmModel_->endInsertRows();
            emit filmCountChanged(filmCount());
        }
        proposeTitle(parts.fileName);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool PairingLists::appendSubtitle(const QString& fullName, bool announce) {
    try {
        const SplitName parts = SplitFullName(fullName);
        if (parts.fileName.isEmpty())
            return false;
        TFileTXT entry;
        entry.Number = int32_t(subtitles_.size()) + 1;
        entry.Path = parts.folder;
        entry.FileName = parts.fileName;
        const int row = int(subtitles_.size());
        if (announce)
            subtitleModel_->beginInsertRows(QModelIndex(), row, row);
        subtitles_.append(std::move(entry));
        if (announce)
            subtitleModel_->endInsertRows();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void PairingLists::proposeTitle(const QString& fileName) {
    const QString proposal = RemoveExtension(fileName);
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

int PairingLists::ClassifyAndAdd(const QString& fullName) {
    const ListMembership m = ClassifyFileName(fullName);
    int added = 0;
    if (m.film && AddToList(PairingListKind::Films, fullName))
        ++added;
    if (m.subtitle && AddToList(PairingListKind::Subtitles, fullName))
        ++added;
    return added;
}

void PairingLists::RemoveEntry(PairingListKind kind, int index) {
    if (kind == PairingListKind::Films) {
        const QVector<TFileAVI> old = std::exchange(films_, {});
        filmModel_->beginResetModel();
        for (int i = 0; i < old.size(); ++i)
            if (i != index)
                appendFilm(old.at(i).FullName(), false);
        filmModel_->endResetModel();
        emit filmCountChanged(filmCount());
    } else {
        const QVector<TFileTXT> old = std::exchange(subtitles_, {});
        subtitleModel_->beginResetModel();
        for (int i = 0; i < old.size(); ++i)
            if (i != index)
                appendSubtitle(old.at(i).FullName(), false);
        subtitleModel_->endResetModel();
    }
}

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
    m->beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    if (kind == PairingListKind::Films)
        films_.move(from, to);
    else
        subtitles_.move(from, to);
    m->endMoveRows();
    const int first = std::min(from, to);
    const int last = std::max(from, to);
    renumber(kind, first, last);
    announceRows(kind, first, last);
    return true;
}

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

void PairingLists::setFilmName(int index, const QString& fullName) {
    if (index < 0 || index >= filmCount())
        return;
    const SplitName parts = SplitFullName(fullName);
    films_[index].Path = parts.folder;
    films_[index].FileName = parts.fileName;
    announceRows(PairingListKind::Films, index, index);
}

void PairingLists::setSubtitleName(int index, const QString& fullName) {
    if (index < 0 || index >= subtitleCount())
        return;
    const SplitName parts = SplitFullName(fullName);
    subtitles_[index].Path = parts.folder;
    subtitles_[index].FileName = parts.fileName;
    announceRows(PairingListKind::Subtitles, index, index);
}

void PairingLists::setFilmTechnical(int index, const MediaValues& values) {
    if (index < 0 || index >= filmCount())
        return;
    films_[index].Media = values;
    announceRows(PairingListKind::Films, index, index);
}

} // namespace vantrel
