#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

// The speller-language value of the options ("1045#O": locale identifier, "#", speller letter) and the
// Windows locale identifiers it is written with, joined with Qt's locale names.
namespace vantrel {

struct TLangTypeNo {
    QChar Letter = QLatin1Char('I'); // 'I' ISpell, 'O' MS Office
    QString Name;                    // the language name of the identifier, empty without one
};

// "1045#O" gives letter 'O' and the name of 1045. No "#": letter 'I', empty name. A part before "#" that
// is not a decimal number gives an empty name (the letter is still taken); nothing after "#" keeps 'I'.
TLangTypeNo ParseSpellerLanguage(const QString& aLanguage);

// The language name shown for an identifier, e.g. "Polish (Poland)"; empty for an unknown identifier.
QString LCIDToLanguageName(int lcid);

// Matches the name without regard to letter case against the full names, then the plain English
// language names ("Polish"), then the three-letter Windows abbreviations ("PLK"). Not found: false and
// *lcid unchanged.
bool LanguageNameToLCID(const QString& name, int* lcid);

// Locale name of an identifier in the form Hunspell dictionaries are named ("pl_PL"); nullopt if unknown.
std::optional<QString> LCIDToLocaleName(int lcid);
std::optional<int> LocaleNameToLCID(const QString& localeName); // accepts "pl_PL" and "pl-PL"

// Every identifier of the table, in table order.
QList<int> KnownLCIDs();

} // namespace vantrel
