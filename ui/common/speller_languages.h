#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// The speller languages the options dialog offers: the Hunspell dictionaries installed on the machine.
namespace vantrel {

struct SpellerLanguage {
    QString name; // LCIDToLanguageName of the identifier: what ALanguage stores and matches
    QChar letter; // 'O': with the user dictionary and the option flags; 'I': plain Hunspell
    int lcid = 0;
    QString dictionaryPath; // <folder>/<locale>.dic (its .aff beside it)

    QString displayText() const; // "Polish (Poland)", and " (ISpell)" added for the plain speller
};

// Folders Hunspell dictionaries are looked for in: $DICPATH, then the system folders.
QStringList HunspellFolders();

// Every <locale>.dic with its .aff in folders whose locale has a Windows identifier, the first folder
// winning for a locale; each offered for the 'O' speller (sorted by name) and then the 'I' speller.
QList<SpellerLanguage> InstalledSpellerLanguages(const QStringList& folders = HunspellFolders());

} // namespace vantrel
