#pragma once

#include "core/dictionary/dictionary_file.h"
#include "core/dictionary/phrase_list_model.h"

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
    void StoreDictionary(bool canWrite) noexcept;
    // One list into the document, then the file when canWrite. Throw Error when the save fails.
    void StoreCutList(bool canWrite);
    void StoreReplaceList(bool canWrite);

    const DictionaryFile& document() const { return document_; }

private:
    void save();
    bool mayReplaceFile() const;

    DictionaryFile document_;
    PhraseListModel cut_{PhraseListModel::Cut};
    PhraseListModel replace_{PhraseListModel::Replace};
    QString path_;
    bool fileUnreadable_ = false; // the file on disk failed to load and is still untouched
};

} // namespace vantrel
