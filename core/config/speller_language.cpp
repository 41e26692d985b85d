#include "core/config/speller_language.h"

#include <QLocale>

#include <array>

namespace vantrel {
namespace {

struct LocaleEntry {
    int lcid;
    const char* localeName; // language_TERRITORY, as QLocale reads it
    const char* abbreviation;
};

// The common Windows locale identifiers. Order matters only for names several identifiers share
// ("English" finds 1033 before 2057).
constexpr std::array<LocaleEntry, 52> kLocales{{
    {1025, "ar_SA", "ARA"}, {1026, "bg_BG", "BGR"}, {1027, "ca_ES", "CAT"}, {1028, "zh_TW", "CHT"},
    {1029, "cs_CZ", "CSY"}, {1030, "da_DK", "DAN"}, {1031, "de_DE", "DEU"}, {1032, "el_GR", "ELL"},
    {1033, "en_US", "ENU"}, {1035, "fi_FI", "FIN"}, {1036, "fr_FR", "FRA"}, {1037, "he_IL", "HEB"},
    {1038, "hu_HU", "HUN"}, {1039, "is_IS", "ISL"}, {1040, "it_IT", "ITA"}, {1041, "ja_JP", "JPN"},
    {1042, "ko_KR", "KOR"}, {1043, "nl_NL", "NLD"}, {1044, "nb_NO", "NOR"}, {1045, "pl_PL", "PLK"},
    {1046, "pt_BR", "PTB"}, {1048, "ro_RO", "ROM"}, {1049, "ru_RU", "RUS"}, {1050, "hr_HR", "HRV"},
    {1051, "sk_SK", "SKY"}, {1052, "sq_AL", "SQI"}, {1053, "sv_SE", "SVE"}, {1054, "th_TH", "THA"},
    {1055, "tr_TR", "TRK"}, {1058, "uk_UA", "UKR"}, {1059, "be_BY", "BEL"}, {1060, "sl_SI", "SLV"},
    {1061, "et_EE", "ETI"}, {1062, "lv_LV", "LVI"}, {1063, "lt_LT", "LTH"}, {1066, "vi_VN", "VIT"},
    {1071, "mk_MK", "MKI"}, {1081, "hi_IN", "HIN"}, {2052, "zh_CN", "CHS"}, {2055, "de_CH", "DES"},
    {2057, "en_GB", "ENG"}, {2060, "fr_BE", "FRB"}, {2067, "nl_BE", "NLB"}, {2070, "pt_PT", "PTG"},
    {3079, "de_AT", "DEA"}, {3081, "en_AU", "ENA"}, {3082, "es_ES", "ESN"}, {3084, "fr_CA", "FRC"},
    {4105, "en_CA", "ENC"}, {5129, "en_NZ", "ENZ"}, {7177, "en_ZA", "ENS"}, {2058, "es_MX", "ESM"},
}};

const LocaleEntry* findByLcid(int lcid) {
    for (const LocaleEntry& entry : kLocales) {
        if (entry.lcid == lcid)
            return &entry;
    }
    return nullptr;
}

QString fullName(const LocaleEntry& entry) {
    const QLocale locale(QString::fromLatin1(entry.localeName));
    return QLocale::languageToString(locale.language()) + QStringLiteral(" (") +
           QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
}

QString plainName(const LocaleEntry& entry) {
    return QLocale::languageToString(QLocale(QString::fromLatin1(entry.localeName)).language());
}

template <typename NameOf> bool matchBy(const QString& name, int* lcid, NameOf nameOf) {
    for (const LocaleEntry& entry : kLocales) {
        if (nameOf(entry).compare(name, Qt::CaseInsensitive) == 0) {
            *lcid = entry.lcid;
            return true;
        }
    }
    return false;
}

} // namespace

TLangTypeNo ParseSpellerLanguage(const QString& aLanguage) {
    TLangTypeNo result;
    const qsizetype hash = aLanguage.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return result;
    bool ok = false;
    const int lcid = aLanguage.left(hash).trimmed().toInt(&ok, 10);
    if (ok)
        result.Name = LCIDToLanguageName(lcid);
    if (hash + 1 < aLanguage.size())
        result.Letter = aLanguage.at(hash + 1);
    return result;
}

QString LCIDToLanguageName(int lcid) {
    const LocaleEntry* entry = findByLcid(lcid);
    return entry ? fullName(*entry) : QString();
}

bool LanguageNameToLCID(const QString& name, int* lcid) {
    if (!lcid)
        return false;
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return false;
    return matchBy(wanted, lcid, fullName) || matchBy(wanted, lcid, plainName) ||
           matchBy(wanted, lcid, [](const LocaleEntry& e) { return QString::fromLatin1(e.abbreviation); });
}

std::optional<QString> LCIDToLocaleName(int lcid) {
    const LocaleEntry* entry = findByLcid(lcid);
    if (!entry)
        return std::nullopt;
    return QString::fromLatin1(entry->localeName);
}

std::optional<int> LocaleNameToLCID(const QString& localeName) {
    QString wanted = localeName.trimmed();
    wanted.replace(QLatin1Char('-'), QLatin1Char('_'));
    for (const LocaleEntry& entry : kLocales) {
        if (wanted.compare(QLatin1String(entry.localeName), Qt::CaseInsensitive) == 0)
            return entry.lcid;
    }
    return std::nullopt;
}

QList<int> KnownLCIDs() {
    QList<int> result;
    result.reserve(int(kLocales.size()));
    for (const LocaleEntry& entry : kLocales)
        result.append(entry.lcid);
    return result;
}

} // namespace vantrel
