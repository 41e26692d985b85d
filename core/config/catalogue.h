#pragma once

#include <QString>

#include <functional>
#include <optional>

// What this program relies on of the sibling catalogue program: its registry entry, the files it keeps
// in its folder, its executables and the names it answers to. Everything else about it is its own.
namespace vantrel::catalogue {

inline constexpr const char* kOrganisation = "Tervane";
inline constexpr const char* kRegistryApplication = "Velmaro"; // HKCU\SOFTWARE\Tervane\Velmaro
inline constexpr const char* kRegistryKey = "SOFTWARE\\Tervane\\Velmaro";
inline constexpr const char* kRegistryPathValue = "Path";
inline constexpr const char* kRegistryVersionValue = "Ver"; // read, never used

inline constexpr const char* kMutexName = "velmaromutex"; // also the name of its registered message
inline constexpr int kFileListKind = 11026;

inline constexpr const char* kSettingsFile = "FILM.INI";
inline constexpr const char* kSettingsSection = "OPTIONS";
inline constexpr const char* kPathResztaKey = "PathReszta";
inline constexpr const char* kLayoutNameKey = "Graf_CFG";
inline constexpr const char* kScriptsFolder = "Scripts";
inline constexpr const char* kSchemaFile = "Velmaro.xml";
inline constexpr const char* kLayoutFolder = "Scripts/Layout";
inline constexpr const char* kExecutable = "Velmaro"; // the platform's executable naming
inline constexpr const char* kBrowserExecutable = "DravikWWWExplorer";

// Reads one string value of the catalogue's registry key; nullopt when the value is absent. A broken
// registry store is reported by throwing vantrel::Error (the caller shows "Uszkodzone klucze rejestru!").
using RegistryLookup = std::function<std::optional<QString>(const QString& valueName)>;

struct Location {
    QString folder;         // as stored, trailing separator included when the catalogue wrote one
    QString version;        // "Ver", kept for information only
    bool installed = false; // a folder that is blank after removing spaces counts as not installed
};

Location FindCatalogue(const RegistryLookup& lookup);

// Joins the stored folder with a path inside it. The stored value is a prefix; a separator is added only
// when it lacks one, so "C:/Velmaro" and "C:/Velmaro/" both reach the same files.
QString InFolder(const QString& folder, const QString& relative);

QString SettingsFilePath(const QString& folder);                        // <folder>FILM.INI
QString SchemaFilePath(const QString& folder);                          // <folder>Scripts/Velmaro.xml
QString LayoutFilePath(const QString& folder, const QString& fileName); // <folder>Scripts/Layout/<name>
QString ExecutablePath(const QString& folder);
QString BrowserExecutablePath(const QString& folder);

} // namespace vantrel::catalogue
