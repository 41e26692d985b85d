#pragma once

#include "core/dictionary/dictionary_file.h"
#include "core/dictionary/phrase_list_model.h"
#include "core/platform/safe_file.h"

#include <QObject>

// The dictionary for one run of the program: the document loaded from the program folder and the
// two lists the clean-up reads. Messages are returned for the caller to show, never shown here.
namespace vantrel {

class DictionaryStore : public QObject {
    Q_OBJECT

public:
    enum class StartupStatus {
        Loaded,      // the file was read
        Created,     // no file: the template was written (or, where that failed, used in memory)
        SchemaError, // the file could not be read as XML: empty lists, the file is kept
        Unavailable, // the document lacks the list elements: the lists stay closed
    };

    struct StartupResult {
        StartupStatus status = StartupStatus::Unavailable;
        QString detail; // the reader's error or what was missing, for a log or a tooltip
        // For SchemaError, the untranslated message text and the argument that follows it after a
        // space: "Błąd schematu." and the folder of the file.
        QString messageKey;
        QString messageArgument;
    };

    // What a save found: another program (a second Vantrel) may have saved the file since this one read
    // it. Then the two are joined against what was read: a phrase added or removed on either side is
    // added or removed; a replacement both changed to different texts keeps the one already saved in
    // the file, and is listed here.
    struct SaveReport {
        bool merged = false;
        struct Conflict {
            QString find;
            QString keptReplacement;    // in the file, saved by the other program
            QString droppedReplacement; // this run's
        };
        QList<Conflict> conflicts;
    };

    explicit DictionaryStore(QObject* parent = nullptr);

    PhraseListModel* cutList() { return &cut_; }
    PhraseListModel* replaceList() { return &replace_; }
    const PhraseListModel* cutList() const { return &cut_; }
    const PhraseListModel* replaceList() const { return &replace_; }

    // Loads <folder>/Vantrel.xml (creating it from the template when missing) and opens both lists.
    StartupResult startUp(const QString& folder);

    QString path() const { return path_; }
    // False after a start-up that left the lists closed: the editor disables its dictionary button.
    bool isAvailable() const { return cut_.isOpen() && replace_.isOpen(); }

    // Both lists into the document, then the file when canWrite. Does nothing unless both lists are
    // open; never throws (a failed save is dropped, as at program close). A file that failed to load
    // is not replaced until one of the lists has been changed.
    SaveReport StoreDictionary(bool canWrite) noexcept;
    // One list into the document, then the file when canWrite. Throw Error when the save fails. When
    // another program saved the file meanwhile, both lists are joined with its and saved.
    SaveReport StoreCutList(bool canWrite);
    SaveReport StoreReplaceList(bool canWrite);

    const DictionaryFile& document() const { return document_; }

private:
    SaveReport save();
    bool mayReplaceFile() const;
    void rememberFile(const FileIdentity& identity);

    DictionaryFile document_;
    PhraseListModel cut_{PhraseListModel::Cut};
    PhraseListModel replace_{PhraseListModel::Replace};
    QString path_;
    bool fileUnreadable_ = false; // the file on disk failed to load and is still untouched
    // The file as last read or written by this program, and the lists it held then.
    FileIdentity identity_;
    PhraseList baseCut_;
    PhraseList baseReplace_;
};

// Joins two edits of a list made from base: ours (this program's) and theirs (saved in the file). A
// phrase that either added is in the result once (unless both added it); one that either removed is
// gone. The result follows theirs' order, with ours' additions placed after the phrase they follow in
// ours. For a replace list, a search phrase whose replacement both changed (or both added with
// different replacements) keeps theirs, and goes into conflicts.
PhraseList MergePhraseLists(const PhraseList& base, const PhraseList& ours, const PhraseList& theirs,
                            PhraseListModel::Kind kind,
                            QList<DictionaryStore::SaveReport::Conflict>* conflicts = nullptr);

} // namespace vantrel
