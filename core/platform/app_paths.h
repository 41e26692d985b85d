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
        QString userDataFolder;     // used when the executable's folder is not the program folder
        QStringList shareFolders;   // searched after the program folder for shipped data
        bool installed = false;     // the executable lies in an installation's bin/ folder
        QString libraryFolder = {}; // an installation's folder of component libraries (<prefix>/lib/vantrel)
    };

    // The running program's folders: its executable folder, QStandardPaths::AppDataLocation,
    // <prefix>/share/vantrel (relative to the executable and the installation prefix) and the library
    // folder <prefix>/<libdir>/vantrel; installed when <executable folder>/../share/vantrel exists.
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

    // The one folder libraries are loaded from (plug-in, component library): an installed program's
    // library folder, or the executable's own folder for a portable copy (or one not installed). Never
    // the per-user data folder: the user, or anything running as the user, may write there, and a library
    // found there would run inside the program at every start.
    QString libraryFolder() const;

    // A library the program loads, in libraryFolder(); empty when it is not there. Only a plain file name
    // is accepted.
    QString findLibrary(const QString& fileName) const;

    // The write test of the program folder: creating and deleting a probe file both succeed.
    bool CanWrite() const { return canWriteFolder(programFolder_); }
    static bool canWriteFolder(const QString& folder);

private:
    Folders folders_;
    QString programFolder_;
};

} // namespace vantrel
