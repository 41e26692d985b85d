/*
 * Applies a language file's property-path translations to windows and keeps Qt's own translation
 * in step with the chosen language. TranslateWidgets lends its paths to TLanguage for one
 * Translate pass. It then resolves the same paths again so that hints also become status tips and
 * tab-page captions become tab texts. QtLanguageOfLanguageFile turns a language file into a Qt
 * locale code. FollowLanguageInQt uses that code to swap the one application-level translator,
 * found by its object name. InstalledQtLanguage reads back the language kept as a property on that
 * translator.
 */
#include "ui/common/translation.h"

#include "core/config/language.h"
#include "core/util/ini_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTranslator>
#include <QWidget>

namespace vantrel {

namespace {

// The translator of Qt's own texts, a child of the application, and the language it holds.
constexpr const char* kQtTranslatorName = "vantrelQtTranslation";
constexpr const char* kLanguageProperty = "vantrelLanguage";

// A page of a tab widget shows its caption on its tab, not in a title bar.
void mirrorTabCaption(QObject* target) {
    // Only a widget with a non-empty title is mirrored, so an untitled page never blanks its tab.
    auto* page = qobject_cast<QWidget*>(target);
    if (!page || page->windowTitle().isEmpty())
        return;
    // A QTabWidget holds its pages in an inner QStackedWidget, so a tab page's grandparent is the
    // tab widget; a widget placed anywhere else is left alone.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs)
        return;
    const int index = tabs->indexOf(page);
    if (index >= 0)
        tabs->setTabText(index, page->windowTitle());
}

// The language named name, in English ("Polish") or in itself ("polski"); AnyLanguage when none is.
QLocale::Language languageNamed(const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return QLocale::AnyLanguage;
    // English names are tried for every language before any native name, so "Polish" matches
    // QLocale::Polish in this loop; C is skipped since it names no language.
    for (int value = QLocale::C + 1; value <= QLocale::LastLanguage; ++value) {
        const auto language = static_cast<QLocale::Language>(value);
        if (QLocale::languageToString(language).compare(wanted, Qt::CaseInsensitive) == 0)
            return language;
    }
    for (int value = QLocale::C + 1; value <= QLocale::LastLanguage; ++value) {
        const auto language = static_cast<QLocale::Language>(value);
        // QLocale substitutes another language when it has no data for this one, so only a locale
        // that really holds the language has its native name compared; "polski" finds Polish here.
        const QLocale locale(language);
        if (locale.language() == language &&
            locale.nativeLanguageName().compare(wanted, Qt::CaseInsensitive) == 0)
            return language;
    }
    return QLocale::AnyLanguage;
}

// The tool tip is copied only when the object declares both properties; an object without a
// statusTip property is left untouched.
void mirrorHint(QObject* target) {
    if (target->metaObject()->indexOfProperty("statusTip") >= 0 &&
        target->metaObject()->indexOfProperty("toolTip") >= 0)
        target->setProperty("statusTip", target->property("toolTip"));
}

} // namespace

QStringList TranslateWidgets(TLanguage& language, const QList<QObject*>& roots, const QStringList& paths) {
    // Translate takes its paths from language.Properties, so the given paths are swapped in for
    // this pass and the caller's list is put back afterwards.
    const QStringList keep = language.Properties;
    language.Properties = paths;
    const QStringList unresolved = language.Translate(roots);
    language.Properties = keep;

    // The paths are resolved a second time to reach the objects just set; a path ending in Hint or
    // Caption, in any letter case, gets its Qt-side twin updated, and blank or unresolved paths
    // are skipped.
    for (const QString& path : paths) {
        if (path.trimmed().isEmpty())
            continue;
        const ResolvedPath resolved = ResolvePath(roots, path);
        if (!resolved.resolved())
            continue;
        if (resolved.propertyName.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0)
            mirrorHint(resolved.target);
        else if (resolved.propertyName.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0)
            mirrorTabCaption(resolved.target);
    }
    return unresolved;
}

QString QtLanguageOfLanguageFile(const QString& languageFile) {
    if (languageFile.isEmpty())
        return {};
    // completeBaseName drops only the last suffix, so "Polish.lng" gives "Polish"; the name is
    // read before the file check so that it serves both a missing and an existing file.
    const QLocale::Language named = languageNamed(QFileInfo(languageFile).completeBaseName());
    // A missing file still names its language: without "Polish.lng" the built-in Polish texts show.
    if (!QFileInfo(languageFile).isFile())
        return named == QLocale::AnyLanguage ? QString() : QLocale::languageToCode(named);
    const IniFile ini(languageFile);
    const QString header = QStringLiteral("HEADER");
    // The LOCALE key of the HEADER section wins whenever QLocale recognises it, e.g. "pt_BR" is
    // returned as written.
    const QString code = ini.ReadString(header, QStringLiteral("LOCALE"), QString()).trimmed();
    if (!code.isEmpty()) {
        const QLocale locale(code);
        // QLocale falls back to "C" for a code it does not know.
        if (locale.language() != QLocale::C)
            return code;
    }
    // The file name comes before the NAME key, so a file "Polish.lng" whose header names another
    // language still gives "pl".
    QLocale::Language language = named;
    if (language == QLocale::AnyLanguage)
        language = languageNamed(ini.ReadString(header, QStringLiteral("NAME"), QString()));
    return language == QLocale::AnyLanguage ? QString() : QLocale::languageToCode(language);
}

QString QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void FollowLanguageInQt(const QString& languageFile) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    const QString language = QtLanguageOfLanguageFile(languageFile);
    auto* installed =
        application->findChild<QTranslator*>(QLatin1String(kQtTranslatorName), Qt::FindDirectChildrenOnly);
    // When the installed translator already holds this language nothing is reloaded; with neither
    // a translator nor a language, the steps below install nothing.
    if (installed && installed->property(kLanguageProperty).toString() == language)
        return;
    QTranslator* next = nullptr;
    // English needs no translator. An empty language or a failed load leaves next null, so the old
    // translator is only removed and Qt's texts fall back to English.
    if (!language.isEmpty() && QLocale(language).language() != QLocale::English) {
        next = new QTranslator(application);
        // Tries "qtbase_pt_BR" before "qtbase_pt".
        if (next->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QtTranslationsFolder())) {
            // The object name lets later calls find this translator among the application's direct
            // children; the property serves the early return above and InstalledQtLanguage.
            next->setObjectName(QLatin1String(kQtTranslatorName));
            next->setProperty(kLanguageProperty, language);
        } else {
            delete next;
            next = nullptr;
        }
    }
    // The old translator is removed only after the new one has loaded, and it is deleted, not just
    // uninstalled, since the application owns it as a child.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (next)
        QCoreApplication::installTranslator(next);
}

QString InstalledQtLanguage() {
    const QCoreApplication* application = QCoreApplication::instance();
    const auto* installed = application ? application->findChild<QTranslator*>(
                                              QLatin1String(kQtTranslatorName), Qt::FindDirectChildrenOnly)
                                        : nullptr;
    return installed ? installed->property(kLanguageProperty).toString() : QString();
}

// A thin wrapper that exposes UnresolvedPaths under the name the window tests use.
QStringList UnresolvedTranslationPaths(const QList<QObject*>& roots, const QStringList& paths) {
    return UnresolvedPaths(roots, paths);
}

} // namespace vantrel
