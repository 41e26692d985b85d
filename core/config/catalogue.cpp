#include "core/config/catalogue.h"

namespace vantrel::catalogue {

Location FindCatalogue(const RegistryLookup& lookup) {
    Location location;
    if (!lookup)
        return location;
    const std::optional<QString> path = lookup(QString::fromLatin1(kRegistryPathValue));
    if (!path)
        return location;
    location.folder = *path;
    location.version = lookup(QString::fromLatin1(kRegistryVersionValue)).value_or(QString());
    location.installed = !QString(*path).remove(QLatin1Char(' ')).isEmpty();
    if (!location.installed)
        location.folder.clear();
    return location;
}

QString InFolder(const QString& folder, const QString& relative) {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + rel;
    return folder + QLatin1Char('/') + rel;
}

QString SettingsFilePath(const QString& folder) {
    return InFolder(folder, QString::fromLatin1(kSettingsFile));
}

QString SchemaFilePath(const QString& folder) {
    return InFolder(folder, QString::fromLatin1(kScriptsFolder) + QLatin1Char('/') +
                                QString::fromLatin1(kSchemaFile));
}

QString LayoutFilePath(const QString& folder, const QString& fileName) {
    return InFolder(folder, QString::fromLatin1(kLayoutFolder) + QLatin1Char('/') + fileName);
}

QString ExecutablePath(const QString& folder) {
    return InFolder(folder, QString::fromLatin1(kExecutable));
}

QString BrowserExecutablePath(const QString& folder) {
    return InFolder(folder, QString::fromLatin1(kBrowserExecutable));
}

} // namespace vantrel::catalogue
