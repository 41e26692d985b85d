#include "apps/quorrelreg/class_library.h"

#include "core/platform/library_loader.h"
#include "core/platform/registry.h"
#include "core/util/error.h"

#include <QFileInfo>

namespace vantrel::quorrel {

namespace {

using ServerFunction = long (*)();

// Loads the library from its own folder and calls one of its registration exports.
void callServerFunction(const QString& libraryPath, const char* exportName) {
    LibraryLoader loader(libraryPath.isEmpty() ? QString() : QFileInfo(libraryPath).absolutePath());
    if (!loader.load(libraryPath))
        throw Error(QStringLiteral("Cannot initialize library %1. Internal Windows error %2")
                        .arg(libraryPath, QStringLiteral("0")));
    const auto function = loader.resolveAs<ServerFunction>(exportName);
    if (!function)
        throw Error(QStringLiteral("Cannot find procedure %1").arg(QLatin1String(exportName)));
    function();
}

} // namespace

QString LibraryPathOfClass(const QString& classId) {
    try {
        return Registry::classLibraryPath(classId);
    } catch (const Error&) {
        return {};
    }
}

bool UnregisterLibrary(const QString& classId) {
    callServerFunction(LibraryPathOfClass(classId), "DllUnregisterServer");
    return true;
}

} // namespace vantrel::quorrel
