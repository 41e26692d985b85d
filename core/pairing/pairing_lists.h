#pragma once

#include "core/media/media_values.h"
#include "core/pairing/file_entries.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QVector>

namespace vantrel {

class PairingLists;

enum class PairingListKind { Films, Subtitles };
enum class TitleChoice { Original, Local };
// Swap: the dragged entry and the target change places. Shift: the dragged entry is taken out and put
// in at the target, the ones between close up.
enum class MoveMode { Swap, Shift };

// Which lists a file qualifies for by its extension (a name can qualify for both or neither).
struct ListMembership {
    bool film = false;
    bool subtitle = false;
    bool operator==(const ListMembership&) const = default;
};
ListMembership ClassifyFileName(const QString& fullName);

// A read-only view of one of the two lists, for a list view: one row per entry, the display text
// ("CD 01: film.avi") as DisplayRole, the full file name as ToolTipRole and FullNameRole.
class PairingListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { FullNameRole = Qt::UserRole + 1, NumberRole };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    friend class PairingLists;
    PairingListModel(PairingLists& owner, PairingListKind kind);

    PairingLists& owner_;
    PairingListKind kind_;
};

// The title a film's file name proposes: the name without its extension, without the renaming's suffix
// (a single space and the suffix with its spaces removed) and without a trailing part marker ("CD1",
// "CD 1", "cd01", "Part1", "Disc1" after ".", "_", "-" or a space), so that the set is not numbered twice.
QString ProposedTitle(const QString& fileName, const QString& suffix = QString());

// The film list and the subtitle list of one set, paired by position, with the two title fields.
// Numbers always equal position + 1. Every change is announced through the two list models (for the
// views) and the signals below (film count, titles).
class PairingLists : public QObject {
    Q_OBJECT
public:
    explicit PairingLists(QObject* parent = nullptr);
    ~PairingLists() override;

    const QVector<TFileAVI>& films() const { return films_; }
    const QVector<TFileTXT>& subtitles() const { return subtitles_; }
    int filmCount() const { return int(films_.size()); }
    int subtitleCount() const { return int(subtitles_.size()); }

    PairingListModel* filmModel() { return filmModel_; }
    PairingListModel* subtitleModel() { return subtitleModel_; }
    PairingListModel* model(PairingListKind kind) {
        return kind == PairingListKind::Films ? filmModel_ : subtitleModel_;
    }

    // Appends one entry; false (and nothing added) when the name holds no file name. The first film
    // added proposes its name without extension as the chosen title when that field is empty.
    bool AddFilmFile(const QString& fullName);
    bool AddSubtitleFile(const QString& fullName);
    bool AddToList(PairingListKind target, const QString& fullName);
    // Adds the file to every list whose extension test it passes; returns how many lists took it.
    int ClassifyAndAdd(const QString& fullName);

    // Rebuilds the list from its entries' names without the one at index (none when index is out of
    // range), so numbers are recomputed and the technical fields of films are emptied.
    void RemoveEntry(PairingListKind kind, int index);
    void Clear();

    // Moves the entry at from onto the position to within one list; false when either index is out
    // of range or they are equal (nothing moves).
    bool MoveEntry(PairingListKind kind, int from, int to, MoveMode mode);

    QString originalTitle() const { return originalTitle_; }
    QString localTitle() const { return localTitle_; }
    TitleChoice titleChoice() const { return titleChoice_; }
    QString chosenTitle() const {
        return titleChoice_ == TitleChoice::Original ? originalTitle_ : localTitle_;
    }
    void setOriginalTitle(const QString& title);
    void setLocalTitle(const QString& title);
    void setTitleChoice(TitleChoice choice);
    // The renaming's suffix as the options hold it, which a proposed title drops (see ProposedTitle).
    void setTitleSuffix(const QString& suffix) { titleSuffix_ = suffix; }

    // Used by the renaming: the entry takes the given name (folder and file name) or its technical
    // texts; the row is announced as changed.
    void setFilmName(int index, const QString& fullName);
    void setSubtitleName(int index, const QString& fullName);
    void setFilmTechnical(int index, const MediaValues& values);

signals:
    void filmCountChanged(int count);
    void titlesChanged();

private:
    friend class PairingListModel;
    template <typename Entry>
    bool appendEntry(QVector<Entry>& list, PairingListModel* model, const QString& fullName, bool announce);
    template <typename Entry>
    void setEntryName(QVector<Entry>& list, PairingListKind kind, int index, const QString& fullName);
    bool appendFilm(const QString& fullName, bool announce);
    bool appendSubtitle(const QString& fullName, bool announce);
    void proposeTitle(const QString& fileName);
    void renumber(PairingListKind kind, int first, int last);
    void announceRows(PairingListKind kind, int first, int last);

    QVector<TFileAVI> films_;
    QVector<TFileTXT> subtitles_;
    QString originalTitle_;
    QString localTitle_;
    TitleChoice titleChoice_ = TitleChoice::Original;
    QString titleSuffix_;
    PairingListModel* filmModel_;
    PairingListModel* subtitleModel_;
};

} // namespace vantrel
