#include "core/util/error.h"
#include "core/util/text_utils.h"

#include <QFileInfo>
#include <QLibrary>

namespace vantrel {

bool RegisterLibrary(const QString& libraryFile) {
    const auto cannotLoad = [&libraryFile] {
        return Error(QStringLiteral("Cannot initialize library %1. Internal Windows error %2")
                         .arg(libraryFile)
                         .arg(0));
    };
    // Only the very file named is loaded: an absolute path keeps the loader from searching its library
    // path, and a missing file is refused before QLibrary would try other prefixes and suffixes.
    const QFileInfo info(libraryFile);
    if (libraryFile.isEmpty() || !info.isFile())
        throw cannotLoad();

    QLibrary library(info.absoluteFilePath());
    if (!library.load())
        throw cannotLoad();

    using RegisterServer = long (*)();
    const auto registerServer = reinterpret_cast<RegisterServer>(library.resolve("DllRegisterServer"));
    if (!registerServer) {
        library.unload();
        throw Error(QStringLiteral("Cannot find procedure DllRegisterServer"));
    }
    registerServer(); // its result is not looked at
    library.unload();
    return true;
}

} // namespace vantrel
