#pragma once

#include <QString>
#include <QStringList>

namespace vantrel {

// Where a program keeps its files. The program folder is the executable's folder when the program may
// write there (or when a file named "portable" beside it asks for that, e.g. on a read-only stick);
// otherwise it is the per-user data folder. An installed program (bin/ beside share/vantrel/) always
// uses the per-user data folder unless it is marked portable: a writable bin/ (a prefix in the home
// folder, or root) is no place for settings. Shipped read-only data is also found in the share folders.
class AppPaths {
public:
    struct Folders {
        QString executableFolder;
        QString userDataFolder;   // used when the executable's folder is not the program folder
        QStringList shareFolders; // searched after the program folder for shipped data
        bool installed = false;   // the executable lies in an installation's bin/ folder
    };

    // The running program's folders: its executable folder, QStandardPaths::AppDataLocation and
    // <prefix>/share/vantrel (relative to the executable and the installation prefix); installed when
    // <executable folder>/../share/vantrel exists.
    static AppPaths forRunningProgram();

    // Chooses the program folder; creates the user data folder when that is the one chosen.
    explicit AppPaths(Folders folders);

    const QString& executableFolder() const { return folders_.executableFolder; }
    const QString& programFolder() const { return programFolder_; }
    const QStringList& shareFolders() const { return folders_.shareFolders; }
    bool isPortable() const { return programFolder_ == folders_.executableFolder; }

    // The absolute path of a shipped data file (e.g. "LanguageVT/polski.lng") found first in the program
    // folder, then beside the executable, then in the share folders; empty when none holds it.
    QString findDataFile(const QString& relativePath) const;

    // A library the program loads (plug-in, component library): beside the executable, else in the
    // program folder; empty when neither holds it. Only a plain file name is accepted.
    QString findLibrary(const QString& fileName) const;

    // The write test of the program folder: creating and deleting a probe file both succeed.
    bool CanWrite() const { return canWriteFolder(programFolder_); }
    static bool canWriteFolder(const QString& folder);

private:
    Folders folders_;
    QString programFolder_;
};

} // namespace vantrel
