/*
 * Keeps the dictionary for one run: the document read from the program folder, two phrase-list
 * models built from it, and copies of both lists as they stood in the file last read or written
 * (the base). startUp must run first: it sets the path, loads or creates the file, and opens the
 * models; until then the Store methods find the models closed or the path empty and return an
 * empty report. Each Store method copies model contents into the document and, when allowed, calls
 * save. save first checks whether the file changed on disk and, if so, merges both lists against
 * the base before writing. rememberFile then makes the written state the new base.
 */
#include "core/dictionary/dictionary_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <optional>

namespace vantrel {

DictionaryStore::DictionaryStore(QObject* parent) : QObject(parent) {
    cut_.setParent(this);
    replace_.setParent(this);
}

DictionaryStore::StartupResult DictionaryStore::startUp(const QString& folder) {
    StartupResult result;
    path_ = QDir(folder).filePath(QString::fromLatin1(kDictionaryFileName));
    // All run state is reset here, so a repeated call keeps nothing from an earlier one, and a
    // later structure error leaves both models closed.
    fileUnreadable_ = false;
    cut_.close();
    replace_.close();

    // Cleared before load, which fills it even when the bytes turn out not to be a dictionary.
    identity_ = FileIdentity();
    if (QFileInfo::exists(path_)) {
        const DictionaryFile::LoadResult loaded = document_.load(path_, &identity_);
        if (loaded.ok) {
            result.status = StartupStatus::Loaded;
        } else {
            // Work on with empty lists; the broken file stays as the user left it until a list changes.
            result.status = StartupStatus::SchemaError;
            result.detail = loaded.error;
            result.messageKey = QStringLiteral("Błąd schematu.");
            result.messageArgument = QDir::toNativeSeparators(QFileInfo(path_).absolutePath());
            fileUnreadable_ = true;
            // The unreadable file is not touched on disk; lists are read from the template's tree
            // in memory instead.
            document_.resetToTemplate();
        }
    } else {
        result.status = StartupStatus::Created;
        try {
            CreateDictionaryFile(document_, path_);
            // CreateDictionaryFile saved exactly what toBytes produces, so this identity matches
            // the file on disk.
            identity_ = IdentityOfBytes(path_, document_.toBytes());
        } catch (const Error& e) {
            // A folder without write access still gets usable (unsaved) lists.
            result.detail = e.message();
            document_.resetToTemplate();
            // The identity of an absent file (empty bytes), so a save can tell whether a file
            // appeared meanwhile.
            identity_ = IdentityOfBytes(path_, {});
        }
    }

    // The base copies are the common ancestor that a later merge in save compares against.
    try {
        baseCut_ = document_.readCutList();
        baseReplace_ = document_.readReplaceList();
        cut_.open(baseCut_);
        replace_.open(baseReplace_);
    } catch (const DictionaryStructureError& e) {
        cut_.close();
        replace_.close();
        result.status = StartupStatus::Unavailable;
        result.detail = e.message();
    }
    return result;
}

bool DictionaryStore::mayReplaceFile() const {
    // A file that failed to load is overwritten only once a list was edited, so opening and
    // closing the program leaves it intact.
    return !fileUnreadable_ || cut_.isModified() || replace_.isModified();
}

DictionaryStore::SaveReport DictionaryStore::save() {
    SaveReport report;
    if (CompareFileIdentity(path_, identity_) == FileChange::Changed) {
        // Another program saved the file since this one read it: its changes and this run's are joined
        // against what was read, in both lists, and the models show the result.
        DictionaryFile disk;
        FileIdentity diskIdentity;
        // The merge needs the disk lists as "theirs"; if the file no longer loads or lacks the
        // list elements, nothing can be merged.
        if (disk.load(path_, &diskIdentity).ok && disk.hasListElements()) {
            const PhraseList cut = MergePhraseLists(baseCut_, cut_.phrases(), disk.readCutList(),
                                                    PhraseListModel::Cut, &report.conflicts);
            const PhraseList replace =
                MergePhraseLists(baseReplace_, replace_.phrases(), disk.readReplaceList(),
                                 PhraseListModel::Replace, &report.conflicts);
            disk.storeCutList(cut);
            disk.storeReplaceList(replace);
            // The document now takes prolog, encoding and the rest of its tree from the file as it
            // is on disk.
            document_ = std::move(disk);
            fileUnreadable_ = false;
            report.merged = true;
            const int cutRow = cut_.currentRow();
            const int replaceRow = replace_.currentRow();
            cut_.open(cut);
            replace_.open(replace);
            // The previous row is kept but clamped to the merged size: row 7 in a merged list of 5
            // becomes 4, and an empty list gives 0.
            cut_.setCurrentRow(std::clamp(cutRow, 0, std::max(0, int(cut.size()) - 1)));
            replace_.setCurrentRow(std::clamp(replaceRow, 0, std::max(0, int(replace.size()) - 1)));
        } else {
            // What is there now is no dictionary: it is kept beside the new one, as a broken file is.
            fileUnreadable_ = true;
        }
    }
    if (fileUnreadable_ && QFileInfo::exists(path_)) {
        // The user's own broken file is kept beside the new one rather than lost.
        const QString backup = path_ + QStringLiteral(".bak");
        // QFile::copy does not overwrite an existing file, so an older backup is removed first. If
        // the copy fails, the method throws before writing, and the broken file stays.
        QFile::remove(backup);
        if (!QFile::copy(path_, backup))
            throw Error(QStringLiteral("Cannot keep a copy of %1 as %2").arg(path_, backup));
    }
    FileIdentity written;
    document_.save(path_, &written);
    // After every write, the lists just written become the new base and the written identity the
    // one to compare against.
    rememberFile(written);
    fileUnreadable_ = false;
    return report;
}

// Reads the lists back from the document rather than the models, so the base is exactly what the
// file now holds.
void DictionaryStore::rememberFile(const FileIdentity& identity) {
    identity_ = identity;
    baseCut_ = document_.readCutList();
    baseReplace_ = document_.readReplaceList();
}

DictionaryStore::SaveReport DictionaryStore::StoreDictionary(bool canWrite) noexcept {
    if (!isAvailable() || !canWrite || path_.isEmpty())
        return {};
    try {
        // Read before the lists are stored; storing does not alter the models' modified flags.
        const bool replace = mayReplaceFile();
        document_.storeCutList(cut_.phrases());
        document_.storeReplaceList(replace_.phrases());
        // Rows go to 0 before save, so a merge inside save clamps from 0.
        cut_.setCurrentRow(0);
        replace_.setCurrentRow(0);
        // The document holds the lists, but the models stay unmarked, so a later edit still
        // reports them modified.
        if (!replace)
            return {};
        const SaveReport report = save();
        cut_.markStored();
        replace_.markStored();
        return report;
    } catch (...) {
        // Closing the program must not fail over the dictionary; the lists stay as they are.
        return {};
    }
}

DictionaryStore::SaveReport DictionaryStore::StoreCutList(bool canWrite) {
    if (!cut_.isOpen())
        return {};
    const bool replace = mayReplaceFile();
    document_.storeCutList(cut_.phrases());
    cut_.setCurrentRow(0);
    // Without a write, the document alone is updated. The model is not marked stored.
    if (!canWrite || path_.isEmpty() || !replace)
        return {};
    const SaveReport report = save();
    cut_.markStored();
    // A merge also rewrote the other list in the file from merged content, so that model is now
    // stored as well.
    if (report.merged)
        replace_.markStored();
    return report;
}

DictionaryStore::SaveReport DictionaryStore::StoreReplaceList(bool canWrite) {
    if (!replace_.isOpen())
        return {};
    const bool replace = mayReplaceFile();
    document_.storeReplaceList(replace_.phrases());
    replace_.setCurrentRow(0);
    if (!canWrite || path_.isEmpty() || !replace)
        return {};
    const SaveReport report = save();
    replace_.markStored();
    if (report.merged)
        cut_.markStored();
    return report;
}

namespace {

int Count(const PhraseList& list, const Phrase& p) {
    return int(std::count(list.cbegin(), list.cend(), p));
}

} // namespace

PhraseList MergePhraseLists(const PhraseList& base, const PhraseList& ours, const PhraseList& theirs,
                            PhraseListModel::Kind kind,
                            QList<DictionaryStore::SaveReport::Conflict>* conflicts) {
    // Trace with base [A,B], ours [A,C], theirs [A,B,D]. Removing B here drops it from theirs,
    // giving [A,D]. Adding C after A gives [A,C,D]. D, added there, stays where theirs put it.
    PhraseList result = theirs;
    // Removed here and not there: taken out of theirs, last occurrences first.
    PhraseList distinct;
    // Only phrases from base or ours need counting; one found only in theirs was added there and
    // is kept as it is.
    for (const PhraseList* list : {&base, &ours})
        for (const Phrase& p : *list)
            if (!distinct.contains(p))
                distinct.append(p);
    for (const Phrase& p : std::as_const(distinct)) {
        const int b = Count(base, p);
        const int removedHere = std::max(0, b - Count(ours, p));
        const int removedThere = std::max(0, b - Count(theirs, p));
        // Only removals beyond those theirs already made are applied. For example, base holds X
        // twice, ours once, theirs none: 1 - 2 is negative, so nothing is removed.
        for (int n = removedHere - removedThere; n > 0; --n) {
            const qsizetype at = result.lastIndexOf(p);
            // Theirs may hold fewer copies than the count expects; the loop stops when none is
            // left.
            if (at < 0)
                break;
            result.remove(at);
        }
    }
    // Search phrases whose replacement the other program set anew: this run's new replacements for them
    // give way.
    auto addedThere = [&](const QString& find) -> std::optional<Phrase> {
        // Finds the first phrase in theirs with this search text that theirs holds more often than
        // base does, i.e. one the other program added or re-set.
        for (const Phrase& p : theirs)
            if (p.find == find && Count(theirs, p) > Count(base, p))
                return p;
        return std::nullopt;
    };
    // Added here and not there: placed after the phrase they follow here.
    QHash<QString, int> pending; // phrase key -> additions still to place
    auto keyOf = [](const Phrase& p) {
        // The zero character separates the two texts, so ("ab","c") and ("a","bc") get different
        // keys.
        return p.find + QChar(0) + p.replacement;
    };
    for (const Phrase& p : std::as_const(distinct)) {
        const int addedHere = std::max(0, Count(ours, p) - Count(base, p));
        const int addedThereToo = std::max(0, Count(theirs, p) - Count(base, p));
        // An addition both sides made is already in theirs: if both added X once, 1 - 1 = 0 copies
        // remain to place.
        pending.insert(keyOf(p), std::max(0, addedHere - addedThereToo));
    }
    for (qsizetype i = 0; i < ours.size(); ++i) {
        const Phrase& p = ours[i];
        // Every phrase of ours is in distinct, so its key was inserted above.
        int& left = pending[keyOf(p)];
        if (left <= 0)
            continue;
        --left;
        if (kind == PhraseListModel::Replace) {
            const std::optional<Phrase> other = addedThere(p.find);
            // A changed replacement shows as a removal of the old pair plus an addition of the new
            // one on each side. Removals cancel out, and here ours' addition is dropped in favour
            // of theirs'.
            if (other && other->replacement != p.replacement) {
                if (conflicts)
                    conflicts->append({p.find, other->replacement, p.replacement});
                continue;
            }
        }
        qsizetype at = 0;
        if (i > 0) {
            const qsizetype previous = result.indexOf(ours[i - 1]);
            // If the preceding phrase of ours is gone from the result, the addition goes to its
            // own index in ours, capped at the result's size. The first phrase of ours goes to the
            // front.
            at = previous < 0 ? std::min(i, result.size()) : previous + 1;
        }
        result.insert(at, p);
    }
    return result;
}

} // namespace vantrel
