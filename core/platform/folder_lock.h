#pragma once

#include <QString>

namespace vantrel {

// An exclusive claim on a folder among this user's processes, so that two runs that change the files
// of one folder do not interleave. The lock lives in the runtime folder (nothing is written into the
// claimed folder) under a name derived from the folder's canonical path, and vanishes with its holder
// even when that one is killed.
class FolderLock {
public:
    // Tries to claim folder without waiting; held() tells whether that worked. Throws PlatformError when
    // the runtime folder is unsafe or the lock file cannot be opened.
    explicit FolderLock(const QString& folder);
    FolderLock(const QString& folder, const QString& runtimeFolder);
    ~FolderLock();

    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return held_; }
    const QString& folder() const { return folder_; }

private:
    QString folder_;
    int fd_ = -1;
    bool held_ = false;
};

} // namespace vantrel
