#include "core/platform/registry.h"

#include "core/platform/platform_error.h"

#include <QFileInfo>
#include <QSettings>

namespace vantrel {

namespace {

void checkStatus(const QSettings& settings, const char* doing) {
    switch (settings.status()) {
    case QSettings::NoError:
        return;
    case QSettings::AccessError:
        throw PlatformError(QStringLiteral("Cannot %1 the settings store %2: access denied")
                                .arg(QLatin1String(doing), settings.fileName()));
    case QSettings::FormatError:
        throw PlatformError(QStringLiteral("Cannot %1 the settings store %2: the file is damaged")
                                .arg(QLatin1String(doing), settings.fileName()));
    }
}

QString classKey(const QString& classId) {
    return QStringLiteral("Classes/CLSID/%1/InprocServer32/Default").arg(classId);
}

void requireClassId(const QString& classId) {
    // A class identifier is one key segment; a slash would reach into other keys.
    if (classId.isEmpty() || classId.contains(QLatin1Char('/')) || classId.contains(QLatin1Char('\\')))
        throw PlatformError(QStringLiteral("Invalid class identifier \"%1\"").arg(classId));
}

QSettings& classStore(std::optional<QSettings>& holder) {
    holder.emplace(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(Registry::kOrganisation));
    return *holder;
}

} // namespace

Registry::Registry(QString application) : application_(std::move(application)) {
    if (application_.isEmpty() || application_.contains(QLatin1Char('/')) ||
        application_.contains(QLatin1Char('\\')))
        throw PlatformError(QStringLiteral("Invalid registry key name \"%1\"").arg(application_));
}

bool Registry::keyExists() const {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kOrganisation),
                             application_);
    return QFileInfo::exists(settings.fileName()) || !settings.allKeys().isEmpty();
}

std::optional<QString> Registry::readString(const QString& name) const {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kOrganisation),
                             application_);
    checkStatus(settings, "read");
    const QVariant value = settings.value(name);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void Registry::writeString(const QString& name, const QString& value) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kOrganisation),
                       application_);
    checkStatus(settings, "read");
    settings.setValue(name, value);
    settings.sync();
    checkStatus(settings, "write");
}

QString Registry::storeLocation() const {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kOrganisation),
                     application_)
        .fileName();
}

QString Registry::classLibraryPath(const QString& classId) {
    requireClassId(classId);
    std::optional<QSettings> holder;
    QSettings& settings = classStore(holder);
    checkStatus(settings, "read");
    return settings.value(classKey(classId)).toString();
}

void Registry::registerClassLibrary(const QString& classId, const QString& libraryPath) {
    requireClassId(classId);
    std::optional<QSettings> holder;
    QSettings& settings = classStore(holder);
    checkStatus(settings, "read");
    settings.setValue(classKey(classId), libraryPath);
    settings.sync();
    checkStatus(settings, "write");
}

void Registry::unregisterClass(const QString& classId) {
    requireClassId(classId);
    std::optional<QSettings> holder;
    QSettings& settings = classStore(holder);
    checkStatus(settings, "read");
    settings.remove(QStringLiteral("Classes/CLSID/%1").arg(classId));
    settings.sync();
    checkStatus(settings, "write");
}

QString Registry::classStoreLocation() {
    std::optional<QSettings> holder;
    return classStore(holder).fileName();
}

} // namespace vantrel
