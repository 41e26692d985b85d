/*
 * Lists the installed spelling dictionaries, found as Hunspell .dic and .aff pairs in the given
 * folders. Each usable locale gives one entry with letter 'O'. The same sorted list is then
 * repeated with letter 'I', which displayText marks with " (ISpell)".
 */
#include "ui/common/speller_languages.h"

#include "core/config/speller_language.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vantrel {

QString SpellerLanguage::displayText() const {
    return letter == QLatin1Char('I') ? name + QStringLiteral(" (ISpell)") : name;
}

QStringList HunspellFolders() {
    QStringList folders;
    // Folders from DICPATH come first, split on colons with empty parts dropped, followed by the
    // fixed system folders.
    const QString dicPath = qEnvironmentVariable("DICPATH");
    for (const QString& folder : dicPath.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders.append(folder);
    folders << QStringLiteral("/usr/local/share/hunspell") << QStringLiteral("/usr/share/hunspell")
            << QStringLiteral("/usr/share/myspell/dicts") << QStringLiteral("/usr/share/myspell");
    return folders;
}

QList<SpellerLanguage> InstalledSpellerLanguages(const QStringList& folders) {
    QList<SpellerLanguage> office;
    QStringList seen;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo& dic : dir.entryInfoList({QStringLiteral("*.dic")}, QDir::Files, QDir::Name)) {
            const QString locale = dic.completeBaseName();
            // The first folder that holds a locale wins. A .dic without an .aff beside it is
            // skipped without being marked seen, so a later folder can still supply that locale.
            if (seen.contains(locale) || !QFileInfo(dir.filePath(locale + QStringLiteral(".aff"))).isFile())
                continue;
            // Locales with no LCID, or with an LCID that has no language name, are left out.
            const std::optional<int> lcid = LocaleNameToLCID(locale);
            if (!lcid)
                continue;
            const QString name = LCIDToLanguageName(*lcid);
            if (name.isEmpty())
                continue;
            seen.append(locale);
            office.append({name, QLatin1Char('O'), *lcid, dic.absoluteFilePath()});
        }
    }
    std::sort(office.begin(), office.end(),
              [](const SpellerLanguage& a, const SpellerLanguage& b) { return a.name < b.name; });
    // The result holds every entry twice, so 3 dictionaries give 6 entries: the three 'O' entries
    // by name, then the same three with 'I'.
    QList<SpellerLanguage> all = office;
    for (SpellerLanguage entry : std::as_const(office)) {
        entry.letter = QLatin1Char('I');
        all.append(entry);
    }
    return all;
}

} // namespace vantrel
