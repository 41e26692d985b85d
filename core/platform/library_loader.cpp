#include "core/platform/library_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace vantrel {

LibraryLoader::LibraryLoader(QString folder) : folder_(std::move(folder)) {}

LibraryLoader::~LibraryLoader() {
    unload();
}

QString LibraryLoader::pathInside(const QString& folder, const QString& fileName) {
    if (folder.isEmpty() || fileName.isEmpty() || fileName == QLatin1String(".") ||
        fileName == QLatin1String("..") || fileName.contains(QLatin1Char('/')) ||
        fileName.contains(QLatin1Char('\\')))
        return {};
    return QDir::cleanPath(QDir(folder).absoluteFilePath(fileName));
}

bool LibraryLoader::load(const QString& absolutePath) {
    unload();
    error_.clear();
    if (!QDir::isAbsolutePath(absolutePath) || folder_.isEmpty() || !QDir::isAbsolutePath(folder_)) {
        error_ = QStringLiteral("Library %1 is not named by an absolute path").arg(absolutePath);
        return false;
    }
    const QString realFolder = QFileInfo(folder_).canonicalFilePath();
    const QString realFile = QFileInfo(absolutePath).canonicalFilePath();
    if (realFile.isEmpty() || !QFileInfo(realFile).isFile()) {
        error_ = QStringLiteral("Library %1 does not exist").arg(absolutePath);
        return false;
    }
    if (realFolder.isEmpty() || !realFile.startsWith(realFolder + QLatin1Char('/'))) {
        error_ = QStringLiteral("Library %1 lies outside %2").arg(absolutePath, folder_);
        return false;
    }
    // The canonical path contains a slash, so the loader takes it as it stands and searches nowhere.
    dlerror();
    handle_ = ::dlopen(QFile::encodeName(realFile).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? QString::fromLocal8Bit(why) : QStringLiteral("Cannot load %1").arg(absolutePath);
        return false;
    }
    fileName_ = realFile;
    return true;
}

LibraryLoader::Function LibraryLoader::resolve(const char* symbol) const {
    if (!handle_ || !symbol)
        return nullptr;
    return reinterpret_cast<Function>(::dlsym(handle_, symbol));
}

void LibraryLoader::unload() {
    if (handle_) {
        ::dlclose(handle_);
        handle_ = nullptr;
    }
    fileName_.clear();
}

} // namespace vantrel
