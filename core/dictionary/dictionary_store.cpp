#include "core/dictionary/dictionary_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantrel {

DictionaryStore::DictionaryStore(QObject* parent) : QObject(parent) {
    cut_.setParent(this);
    replace_.setParent(this);
}

DictionaryStore::StartupResult DictionaryStore::startUp(const QString& folder) {
    StartupResult result;
    path_ = QDir(folder).filePath(QString::fromLatin1(kDictionaryFileName));
    fileUnreadable_ = false;
    cut_.close();
    replace_.close();

    if (QFileInfo::exists(path_)) {
        const DictionaryFile::LoadResult loaded = document_.load(path_);
        if (loaded.ok) {
            result.status = StartupStatus::Loaded;
        } else {
            // Work on with empty lists; the broken file stays as the user left it until a list changes.
            result.status = StartupStatus::SchemaError;
            result.detail = loaded.error;
            result.messageKey = QStringLiteral("Błąd schematu.");
            result.messageArgument = QDir::toNativeSeparators(QFileInfo(path_).absolutePath());
            fileUnreadable_ = true;
            document_.resetToTemplate();
        }
    } else {
        result.status = StartupStatus::Created;
        try {
            CreateDictionaryFile(document_, path_);
        } catch (const Error& e) {
            // A folder without write access still gets usable (unsaved) lists.
            result.detail = e.message();
            document_.resetToTemplate();
        }
    }

    try {
        cut_.open(document_.readCutList());
        replace_.open(document_.readReplaceList());
    } catch (const DictionaryStructureError& e) {
        cut_.close();
        replace_.close();
        result.status = StartupStatus::Unavailable;
        result.detail = e.message();
    }
    return result;
}

bool DictionaryStore::mayReplaceFile() const {
    return !fileUnreadable_ || cut_.isModified() || replace_.isModified();
}

void DictionaryStore::save() {
    if (fileUnreadable_ && QFileInfo::exists(path_)) {
        // The user's own broken file is kept beside the new one rather than lost.
        const QString backup = path_ + QStringLiteral(".bak");
        QFile::remove(backup);
        if (!QFile::copy(path_, backup))
            throw Error(QStringLiteral("Cannot keep a copy of %1 as %2").arg(path_, backup));
    }
    document_.save(path_);
    fileUnreadable_ = false;
}

void DictionaryStore::StoreDictionary(bool canWrite) noexcept {
    if (!isAvailable() || !canWrite || path_.isEmpty())
        return;
    try {
        const bool replace = mayReplaceFile();
        document_.storeCutList(cut_.phrases());
        document_.storeReplaceList(replace_.phrases());
        cut_.setCurrentRow(0);
        replace_.setCurrentRow(0);
        if (!replace)
            return;
        save();
        cut_.markStored();
        replace_.markStored();
    } catch (...) {
        // Closing the program must not fail over the dictionary; the lists stay as they are.
    }
}

void DictionaryStore::StoreCutList(bool canWrite) {
    if (!cut_.isOpen())
        return;
    const bool replace = mayReplaceFile();
    document_.storeCutList(cut_.phrases());
    cut_.setCurrentRow(0);
    if (!canWrite || path_.isEmpty() || !replace)
        return;
    save();
    cut_.markStored();
}

void DictionaryStore::StoreReplaceList(bool canWrite) {
    if (!replace_.isOpen())
        return;
    const bool replace = mayReplaceFile();
    document_.storeReplaceList(replace_.phrases());
    replace_.setCurrentRow(0);
    if (!canWrite || path_.isEmpty() || !replace)
        return;
    save();
    replace_.markStored();
}

} // namespace vantrel
