#pragma once

#include <QString>

#include <optional>

namespace vantrel {

// The per-user settings store that stands in for the system registry: the key
// "\SOFTWARE\Tervane\<application>" is a QSettings store in the native format, organisation "Tervane",
// application <application> (a file under the user's config folder here, the registry on Windows).
//
// In-process component classes are registered in the organisation-wide store ("Tervane" without an
// application), group "Classes/CLSID/{id}/InprocServer32", value "Default" (the key's default value):
// a component library writes its own absolute path there.
//
// A store that cannot be read or written raises PlatformError; a missing value is a plain result.
// QSettings parses each store file once per process while it stays unchanged, so a damaged file is
// reported by the first access of the process (at start, which is when the programs read it).
class Registry {
public:
    static constexpr const char* kOrganisation = "Tervane";

    explicit Registry(QString application);

    const QString& application() const { return application_; }

    // The key holds at least one value (or its store file exists).
    bool keyExists() const;

    std::optional<QString> readString(const QString& name) const;
    // Creates the key when it does not exist yet.
    void writeString(const QString& name, const QString& value);

    // The file behind the store on this platform (for messages and tests).
    QString storeLocation() const;

    // The library path registered for the class identifier ("{...}" form), empty when not registered.
    static QString classLibraryPath(const QString& classId);
    static void registerClassLibrary(const QString& classId, const QString& libraryPath);
    static void unregisterClass(const QString& classId);
    static QString classStoreLocation();

private:
    QString application_;
};

} // namespace vantrel
