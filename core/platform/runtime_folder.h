#pragma once

#include <QString>

namespace vantrel {

// The user's private folder for lock files and local sockets: <runtime>/tervane, where <runtime> is
// QStandardPaths::RuntimeLocation. It is created with mode 0700; an existing one is used only when it is
// a real directory (no symbolic link) owned by this user and writable by nobody else, because any other
// user who could write there could stand in for our programs.
class RuntimeFolder {
public:
    // The checked folder; throws PlatformError when it cannot be created or is unsafe.
    static QString path();
    // The same below a given base folder instead of the runtime location.
    static QString ensureBelow(const QString& base);
};

} // namespace vantrel
