#include "core/platform/library_loader.h"
#include "core/util/error.h"
#include "core/util/text_utils.h"

#include <QFileInfo>

namespace vantrel {

void CallLibraryServer(const QString& libraryFile, const char* exportName) {
    // Only the very file named is loaded: relative names count from the current folder, and the
    // loader is given the file's own folder, so no library search path is ever consulted.
    const QFileInfo info(libraryFile);
    const QString realFile = libraryFile.isEmpty() ? QString() : info.canonicalFilePath();
    LibraryLoader loader(realFile.isEmpty() ? QString() : QFileInfo(realFile).absolutePath());
    if (realFile.isEmpty() || !info.isFile() || !loader.load(realFile))
        throw Error(QStringLiteral("Cannot initialize library %1. Internal Windows error %2")
                        .arg(libraryFile)
                        .arg(0));
    using ServerFunction = long (*)();
    const auto function = loader.resolveAs<ServerFunction>(exportName);
    if (!function)
        throw Error(QStringLiteral("Cannot find procedure %1").arg(QLatin1String(exportName)));
    function(); // its result is not looked at
}

bool RegisterLibrary(const QString& libraryFile) {
    CallLibraryServer(libraryFile, "DllRegisterServer");
    return true;
}

} // namespace vantrel
