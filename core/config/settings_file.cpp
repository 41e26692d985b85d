#include "core/config/catalogue.h"
#include "core/config/language.h"
#include "core/config/options.h"
#include "core/platform/safe_file.h"
#include "core/util/encodings.h"
#include "core/util/ini_file.h"
#include "core/util/log_categories.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

namespace vantrel {
namespace {

const QString kOptions = QStringLiteral("OPTIONS");

bool isBlank(const QString& text) {
    return QString(text).remove(QLatin1Char(' ')).isEmpty();
}

pugi::xml_node firstElement(const pugi::xml_node& parent) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            return child;
    }
    return {};
}

pugi::xml_node nextElement(const pugi::xml_node& node) {
    for (pugi::xml_node sibling = node.next_sibling(); sibling; sibling = sibling.next_sibling()) {
        if (sibling.type() == pugi::node_element)
            return sibling;
    }
    return {};
}

// The catalogue writes its schema in its own code page; anything that is not UTF-8 (or UTF-16 with a
// byte-order mark, which pugixml recognises) is read as Windows-1250.
bool parseSchema(const QByteArray& bytes, pugi::xml_document& doc, QString* error) {
    pugi::xml_parse_result result;
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (utf16 || DetectTextEncoding(bytes) == TextEncoding::Utf8) {
        result = doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default,
                                 utf16 ? pugi::encoding_auto : pugi::encoding_utf8);
    } else {
        const QByteArray utf8 = DecodeWindows1250(bytes).toUtf8();
        result =
            doc.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    }
    if (!result) {
        *error = QString::fromUtf8(result.description()) + QStringLiteral(" (offset %1)").arg(result.offset);
        return false;
    }
    return true;
}

QString firstAttributeOf(const pugi::xml_node& node, QString* error) {
    const pugi::xml_attribute attribute = node.first_attribute();
    if (!attribute) {
        *error = QStringLiteral("element <%1> has no attribute").arg(QString::fromUtf8(node.name()));
        return {};
    }
    return QString::fromUtf8(attribute.value());
}

// Header and footer lines of the NFO files; the lines read before an error stay.
void readSchema(const QString& path, SettingsLoadResult& result) {
    QFile file;
    QString error;
    try {
        OpenRegularFile(file, path);
    } catch (const FileError& e) {
        result.schemaError = true;
        result.schemaErrorDetail = e.message();
        return;
    }
    pugi::xml_document doc;
    if (!parseSchema(file.readAll(), doc, &error)) {
        result.schemaError = true;
        result.schemaErrorDetail = error;
        return;
    }
    const pugi::xml_node root = doc.document_element();
    const pugi::xml_node holder = root ? firstElement(root) : pugi::xml_node();
    const pugi::xml_node e = holder ? firstElement(holder) : pugi::xml_node();
    if (!e) {
        result.schemaError = true;
        result.schemaErrorDetail = QStringLiteral("the schema has no header and footer element");
        return;
    }
    const pugi::xml_node headerNode = firstElement(e);
    if (!headerNode)
        return;
    const QString header = firstAttributeOf(headerNode, &error);
    if (!error.isEmpty()) {
        result.schemaError = true;
        result.schemaErrorDetail = error;
        return;
    }
    result.nfoHeader.append(header);
    const pugi::xml_node footerNode = nextElement(headerNode);
    if (!footerNode)
        return;
    const QString footer = firstAttributeOf(footerNode, &error);
    if (!error.isEmpty()) {
        result.schemaError = true;
        result.schemaErrorDetail = error;
        return;
    }
    result.nfoFooter.append(footer);
}

struct BoolKey {
    const char* key;
    bool TOptions::*field;
};

// The twelve speller flags in table order: the order they are read, written and passed as bits 0..11.
const std::array<BoolKey, 12> kDictKeys{{
    {"dictSuggestFromUserDict", &TOptions::dictSuggestFromUserDict},
    {"dictIgnoreAllCaps", &TOptions::dictIgnoreAllCaps},
    {"dictIgnoreMixedDigits", &TOptions::dictIgnoreMixedDigits},
    {"dictIgnoreRomanNumerals", &TOptions::dictIgnoreRomanNumerals},
    {"dictFindUncappedSentences", &TOptions::dictFindUncappedSentences},
    {"dictFindMissingSpaces", &TOptions::dictFindMissingSpaces},
    {"dictFindRepeatWord", &TOptions::dictFindRepeatWord},
    {"dictFindExtraSpaces", &TOptions::dictFindExtraSpaces},
    {"dictFindSpacesBeforePunc", &TOptions::dictFindSpacesBeforePunc},
    {"dictFindSpacesAfterPunc", &TOptions::dictFindSpacesAfterPunc},
    {"dictRateSuggestions", &TOptions::dictRateSuggestions},
    {"dictFindInitialNumerals", &TOptions::dictFindInitialNumerals},
}};

const std::array<BoolKey, 6> kSwitchKeys{{
    {"AutoTech", &TOptions::AutoTech},
    {"CzyNFO", &TOptions::CzyNFO},
    {"CzyAnaliza", &TOptions::CzyAnaliza},
    {"AView", &TOptions::AView},
    {"AInteli", &TOptions::AInteli},
    {"ASpeed", &TOptions::ASpeed},
}};

} // namespace

namespace {

using SettingsValues = QList<QPair<QString, QString>>;

// Every key SaveSettings writes, with its value as written, in write order.
SettingsValues ValuesToWrite(const TOptions& options, NfoFields nfoFields, ExportFields exportFields) {
    SettingsValues values;
    auto add = [&values](const QString& key, const QString& value) {
        values.append({key, value});
    };
    auto addBool = [&add](const char* key, bool value) {
        add(QLatin1String(key), value ? QStringLiteral("1") : QStringLiteral("0"));
    };
    add(QStringLiteral("SizeG"), WindowSizeToken(options.SizeG));
    add(QStringLiteral("Width"), QString::number(options.Width));
    add(QStringLiteral("Height"), QString::number(options.Height));
    add(QStringLiteral("Left"), QString::number(options.Left));
    add(QStringLiteral("Top"), QString::number(options.Top));
    add(QStringLiteral("FieldsList"), BuildFieldsList(exportFields));
    add(QStringLiteral("NFOList"), BuildNfoList(nfoFields));
    add(QStringLiteral("Lang"), options.Lang);
    add(QStringLiteral("ADDName"), options.ADDName);
    for (const BoolKey& entry : kSwitchKeys)
        addBool(entry.key, options.*entry.field);
    add(QStringLiteral("ALanguage"), options.ALanguage);
    add(QStringLiteral("ADictOrt"), options.ADictOrt);
    add(QStringLiteral("LineSize"), QString::number(options.LineSize));
    add(QStringLiteral("AdresURL"), options.AdresURL);
    for (const BoolKey& entry : kDictKeys)
        addBool(entry.key, options.*entry.field);
    return values;
}

// The window's place belongs to the window closed last: no other program's value is kept for it.
bool IsWindowPlaceKey(const QString& key) {
    static const QStringList keys{QStringLiteral("SizeG"), QStringLiteral("Width"), QStringLiteral("Height"),
                                  QStringLiteral("Left"), QStringLiteral("Top")};
    return keys.contains(key, Qt::CaseInsensitive);
}

void FlushOrThrow(IniFile& ini, const QString& path) {
    if (ini.strayBytes() > 0 && ini.isDirty())
        throw ini.strayBytesError();
    QString error;
    if (!ini.Flush(&error))
        throw SettingsError(QStringLiteral("%1: %2").arg(path, error));
}

SettingsBaseline ReadSettingsBaseline(const IniFile& ini, const TOptions& options, NfoFields nfoFields,
                                      ExportFields exportFields) {
    SettingsBaseline baseline;
    baseline.loaded = true;
    baseline.refused = ini.readFailure().has_value();
    for (const QString& key : ini.ReadSection(kOptions))
        baseline.fileValues.insert(key.toCaseFolded(), ini.ReadString(kOptions, key, QString()));
    baseline.loadedValues = ValuesToWrite(options, nfoFields, exportFields);
    return baseline;
}

} // namespace

quint16 SpellerOptionBits(const TOptions& options) {
    quint16 bits = 0;
    for (std::size_t i = 0; i < kDictKeys.size(); ++i) {
        if (options.*kDictKeys[i].field)
            bits |= quint16(1u << i);
    }
    return bits;
}

SettingsLoadResult LoadSettings(const SettingsEnvironment& env, TOptions& options, NfoFields& nfoFields,
                                ExportFields& exportFields) {
    SettingsLoadResult result;
    const TOptions defaults;

    if (env.catalogueInstalled) {
        const IniFile film(catalogue::SettingsFilePath(options.CatalogueFolder));
        options.PathReszta = film.ReadString(kOptions, QLatin1String(catalogue::kPathResztaKey), QString());
        options.Graf_CFG = film.ReadString(kOptions, QLatin1String(catalogue::kLayoutNameKey), QString());
        if (isBlank(options.Graf_CFG)) {
            options.Graf_CFG = defaults.Graf_CFG;
            result.layoutNameWasBlank = true;
        }
        const QString schema = catalogue::SchemaFilePath(options.CatalogueFolder);
        if (QFileInfo::exists(schema)) {
            readSchema(schema, result);
        } else {
            result.nfoHeader.append(QString());
            result.nfoFooter.append(QString());
        }
    }

    const IniFile ini(SettingsFilePath(env.programFolder));
    result.settingsRefused = ini.readFailure();
    options.Width = ini.ReadInteger(kOptions, QStringLiteral("WIDTH"), defaults.Width);
    options.Height = ini.ReadInteger(kOptions, QStringLiteral("HEIGHT"), defaults.Height);
    options.Left = ini.ReadInteger(kOptions, QStringLiteral("Left"), defaults.Left);
    options.Top = ini.ReadInteger(kOptions, QStringLiteral("TOP"), defaults.Top);
    options.SizeG =
        ParseWindowSize(ini.ReadString(kOptions, QStringLiteral("SIZEG"), WindowSizeToken(defaults.SizeG)));
    options.Geometry = ini.ReadString(kOptions, QStringLiteral("Geometry"), defaults.Geometry);

    options.FieldsList = ini.ReadString(kOptions, QStringLiteral("FieldsList"), defaults.FieldsList);
    exportFields |= ParseFieldsList(options.FieldsList);
    options.NFOList = ini.ReadString(kOptions, QStringLiteral("NFOList"), defaults.NFOList);
    nfoFields |= ParseNfoList(options.NFOList);

    options.Lang = ini.ReadString(kOptions, QStringLiteral("Lang"), defaults.Lang);
    if (options.Lang.isEmpty() || FindLanguageFile(env.programFolder, options.Lang).isEmpty())
        options.Lang = QLatin1String(kDefaultLanguage);

    options.ADDName = ini.ReadString(kOptions, QStringLiteral("ADDName"), defaults.ADDName);
    for (const BoolKey& entry : kSwitchKeys)
        options.*entry.field = ini.ReadBool(kOptions, QLatin1String(entry.key), defaults.*entry.field);
    options.ALanguage = ini.ReadString(kOptions, QStringLiteral("ALanguage"), defaults.ALanguage);
    options.ADictOrt = ini.ReadString(kOptions, QStringLiteral("ADictOrt"), defaults.ADictOrt);
    options.LineSize = ini.ReadInteger(kOptions, QStringLiteral("LineSize"), defaults.LineSize);
    options.AdresURL = ini.ReadString(kOptions, QStringLiteral("AdresURL"), defaults.AdresURL);
    for (const BoolKey& entry : kDictKeys)
        options.*entry.field = ini.ReadBool(kOptions, QLatin1String(entry.key), defaults.*entry.field);
    result.baseline = ReadSettingsBaseline(ini, options, nfoFields, exportFields);
    return result;
}

SettingsSaveResult SaveSettings(const SettingsEnvironment& env, TOptions& options, NfoFields nfoFields,
                                ExportFields exportFields, const SettingsBaseline& baseline) {
    SettingsSaveResult result;
    if (!baseline.loaded) {
        result.written = SaveSettings(env, options, nfoFields, exportFields);
        return result;
    }
    if (!env.canWrite || baseline.refused)
        return result;
    const QString path = SettingsFilePath(env.programFolder);
    IniFile ini(path);
    if (ini.readFailure())
        return result; // grown too large (or unreadable) since the start: left as it is
    options.FieldsList = BuildFieldsList(exportFields);
    options.NFOList = BuildNfoList(nfoFields);
    const SettingsValues ours = ValuesToWrite(options, nfoFields, exportFields);
    for (qsizetype i = 0; i < ours.size(); ++i) {
        const QString& key = ours[i].first;
        const QString& value = ours[i].second;
        const auto loadedInFile = baseline.fileValues.constFind(key.toCaseFolded());
        const bool inFile = ini.ValueExists(kOptions, key);
        const QString theirs = ini.ReadString(kOptions, key, QString());
        const QString loadedValue =
            i < baseline.loadedValues.size() ? baseline.loadedValues[i].second : QString();
        // Another program changed a key when the file holds neither the text that was read nor the value
        // it gave (a program writes "1" for "01", and its defaults for keys that were missing). A key gone
        // from the file is no value of another program's: this run's value goes back in.
        const bool otherChanged =
            inFile && theirs != loadedValue &&
            (loadedInFile == baseline.fileValues.cend() || loadedInFile.value() != theirs);
        const bool weChanged = loadedValue != value;
        if (otherChanged && !IsWindowPlaceKey(key)) {
            if (weChanged && theirs != value)
                result.conflicts.append({key, theirs, value});
            continue;
        }
        ini.WriteString(kOptions, key, value);
    }
    FlushOrThrow(ini, path);
    result.written = true;
    qCInfo(lcConfig) << "settings saved to" << path << "keeping" << result.conflicts.size()
                     << "values another program changed";
    return result;
}

bool SaveSettings(const SettingsEnvironment& env, TOptions& options, NfoFields nfoFields,
                  ExportFields exportFields) {
    if (!env.canWrite)
        return false;
    IniFile ini(SettingsFilePath(env.programFolder));
    ini.WriteString(kOptions, QStringLiteral("SizeG"), WindowSizeToken(options.SizeG));
    ini.WriteInteger(kOptions, QStringLiteral("Width"), options.Width);
    ini.WriteInteger(kOptions, QStringLiteral("Height"), options.Height);
    ini.WriteInteger(kOptions, QStringLiteral("Left"), options.Left);
    ini.WriteInteger(kOptions, QStringLiteral("Top"), options.Top);
    if (!options.Geometry.isEmpty())
        ini.WriteString(kOptions, QStringLiteral("Geometry"), options.Geometry);

    options.FieldsList = BuildFieldsList(exportFields);
    options.NFOList = BuildNfoList(nfoFields);
    ini.WriteString(kOptions, QStringLiteral("FieldsList"), options.FieldsList);
    ini.WriteString(kOptions, QStringLiteral("NFOList"), options.NFOList);

    ini.WriteString(kOptions, QStringLiteral("Lang"), options.Lang);
    ini.WriteString(kOptions, QStringLiteral("ADDName"), options.ADDName);
    for (const BoolKey& entry : kSwitchKeys)
        ini.WriteBool(kOptions, QLatin1String(entry.key), options.*entry.field);
    ini.WriteString(kOptions, QStringLiteral("ALanguage"), options.ALanguage);
    ini.WriteString(kOptions, QStringLiteral("ADictOrt"), options.ADictOrt);
    ini.WriteInteger(kOptions, QStringLiteral("LineSize"), options.LineSize);
    ini.WriteString(kOptions, QStringLiteral("AdresURL"), options.AdresURL);
    for (const BoolKey& entry : kDictKeys)
        ini.WriteBool(kOptions, QLatin1String(entry.key), options.*entry.field);

    FlushOrThrow(ini, SettingsFilePath(env.programFolder));
    return true;
}

} // namespace vantrel
