#include "apps/quorrelreg/class_library.h"

#include "core/platform/registry.h"
#include "core/util/error.h"
#include "core/util/text_utils.h"

namespace vantrel::quorrel {

QString LibraryPathOfClass(const QString& classId) {
    try {
        return Registry::classLibraryPath(classId);
    } catch (const Error&) {
        return {};
    }
}

bool UnregisterLibrary(const QString& classId) {
    // Loaded from its registered place, the same way RegisterLibrary loads it.
    CallLibraryServer(LibraryPathOfClass(classId), "DllUnregisterServer");
    return true;
}

} // namespace vantrel::quorrel
