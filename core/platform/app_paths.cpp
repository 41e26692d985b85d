/*
 * Works out where the program reads and writes its files. forRunningProgram gathers the
 * executable, per-user and share locations. The constructor cleans them and picks the program
 * folder once; isPortable, libraryFolder, findDataFile and CanWrite all depend on that choice.
 * Data files are looked up across several roots, libraries only in libraryFolder(), and names from
 * callers are checked so that they cannot lead outside the root they are joined to.
 */
#include "core/platform/app_paths.h"

#include "core/platform/safe_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace vantrel {

namespace {

// The probe's name begins like the one the program family has always used for its write test; the rest
// is new each time, so that nothing standing in the folder (a file, or a link someone planted) is opened.
const QString kProbePrefix = QStringLiteral("_Velmaro.");

// An empty folder stays empty: QDir("") means the working directory, so an unset folder would
// otherwise become the current one.
QString cleanFolder(const QString& folder) {
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Only a path that stays under its root after cleaning is accepted: "a/../b" cleans to "b" and
// passes, while "a/../../x" cleans to "../x" and is refused.
bool isRelativeInside(const QString& path) {
    if (path.isEmpty() || QDir::isAbsolutePath(path) || path.contains(QLatin1Char('\\')))
        return false;
    const QString clean = QDir::cleanPath(path);
    return clean != QLatin1String("..") && !clean.startsWith(QLatin1String("../"));
}

} // namespace

AppPaths AppPaths::forRunningProgram() {
    Folders folders;
    folders.executableFolder = QCoreApplication::applicationDirPath();
    folders.userDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // This path still holds "..", and the constructor cleans it. Its existence alone decides
    // whether the program counts as installed.
    const QString installedShare =
        QDir(folders.executableFolder).absoluteFilePath(QStringLiteral("../share/vantrel"));
    folders.shareFolders << installedShare;
    folders.installed = QFileInfo(installedShare).isDir();
    folders.libraryFolder = QDir(folders.executableFolder)
                                .absoluteFilePath(QStringLiteral("../" VANTREL_INSTALL_LIBDIR "/vantrel"));
#ifdef VANTREL_INSTALL_DATADIR
    folders.shareFolders << QStringLiteral(VANTREL_INSTALL_DATADIR "/vantrel");
#endif
    return AppPaths(std::move(folders));
}

AppPaths::AppPaths(Folders folders) : folders_(std::move(folders)) {
    folders_.executableFolder = cleanFolder(folders_.executableFolder);
    folders_.libraryFolder = cleanFolder(folders_.libraryFolder);
    folders_.userDataFolder = cleanFolder(folders_.userDataFolder);
    QStringList shares;
    // Shares are compared after cleaning, so one folder given in two spellings is searched only
    // once, and empty entries are dropped.
    for (const QString& share : std::as_const(folders_.shareFolders)) {
        const QString clean = cleanFolder(share);
        if (!clean.isEmpty() && !shares.contains(clean))
            shares << clean;
    }
    folders_.shareFolders = shares;

    const QString exe = folders_.executableFolder;
    // Checks run in this order: the "portable" marker, then a write test that only a copy that is
    // not installed gets, then a missing user data folder. The write test briefly creates and
    // deletes a file beside the executable.
    if (!exe.isEmpty() &&
        (QFileInfo::exists(QDir(exe).filePath(QStringLiteral("portable"))) ||
         (!folders_.installed && canWriteFolder(exe)) || folders_.userDataFolder.isEmpty())) {
        programFolder_ = exe;
    } else {
        programFolder_ = folders_.userDataFolder;
        QDir().mkpath(programFolder_);
    }
}

QString AppPaths::findDataFile(const QString& relativePath) const {
    if (!isRelativeInside(relativePath))
        return {};
    QStringList roots{programFolder_, folders_.executableFolder};
    roots << folders_.shareFolders;
    for (const QString& root : std::as_const(roots)) {
        if (root.isEmpty())
            continue;
        const QFileInfo candidate(QDir(root).filePath(relativePath));
        // A folder with the wanted name is passed over, and the first regular file found wins.
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return {};
}

QString AppPaths::libraryFolder() const {
    // A portable copy uses its own folder even when it sits in an installation.
    return folders_.installed && !isPortable() ? folders_.libraryFolder : folders_.executableFolder;
}

QString AppPaths::findLibrary(const QString& fileName) const {
    const QString root = libraryFolder();
    if (!isPlainFileName(fileName) || root.isEmpty())
        return {};
    const QFileInfo candidate(QDir(root).filePath(fileName));
    return candidate.isFile() ? candidate.absoluteFilePath() : QString();
}

bool AppPaths::canWriteFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    QString probe;
    const int fd = CreateUniqueFile(folder, kProbePrefix, 0600, &probe);
    if (fd < 0)
        return false;
    ::close(fd);
    // The test passes only if the probe can also be deleted, so a folder that allows creation but
    // refuses deletion counts as not writable.
    return ::unlink(QFile::encodeName(probe).constData()) == 0;
}

} // namespace vantrel
