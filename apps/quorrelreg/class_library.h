#pragma once

#include <QString>

namespace vantrel::quorrel {

// The class under which the component library registers itself.
inline constexpr const char* kQuorrelClassId = "{5C3A9E12-7B4D-4F61-A8E2-0D9B6C1F3A47}";

// The component library's file, looked up only beside the installer.
inline constexpr const char* kQuorrelLibraryFile = "libQuorrel.so";

// The library registered for a class identifier, empty when there is none (or the store is unreadable).
QString LibraryPathOfClass(const QString& classId);

// Loads the registered library from its registered place, calls its DllUnregisterServer and unloads it.
// Throws Error when it cannot be loaded or has no such export; the export's own result is not examined.
bool UnregisterLibrary(const QString& classId);

} // namespace vantrel::quorrel
