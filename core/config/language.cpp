#include "core/config/language.h"

#include "core/util/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

#include <deque>

namespace vantrel {

const std::array<ButtonCaptionKey, 10> kButtonCaptionKeys{{
    {"dmOkCaption", "&Ok"},
    {"dmCancelCaption", "&Anuluj"},
    {"dmHelpCaption", "&Pomoc"},
    {"dmYesCaption", "&Tak"},
    {"dmNoCaption", "&Nie"},
    {"cmCloseCaption", "&Zamknij"},
    {"dmAbortCaption", "Przerwij"},
    {"dmRetryCaption", "P&onów"},
    {"dmIgnoreCaption", "&Ignoruj"},
    {"dmAllCaption", "&Wszystko"},
}};

const std::array<const char*, 28> kSpellerDialogKeys{{
    "spOVariants",      "spODelete",
    "spOChange",        "spOChangeAll",
    "spOSkip",          "spOSkipAll",
    "spOAdd",           "spOCancel",
    "spOCancelEdit",    "spOLanguage",
    "spONotFound",      "spOHyphen",
    "spOCaps",          "spOAbbrev",
    "spONoSentenceCap", "spOExtraSpaces",
    "spOMissingSpace",  "spOInitialNumeral",
    "spORepeatedWord",  "spOFinish",
    "spOFinishCaption", "spOCaption",
    "spOError",         "spOErrorLoad",
    "spOErrorUnload",   "spOErrorNoSpellChecker",
    "spOStart",         "spOOptions",
}};

const std::array<const char*, 60> kEditorTranslatedProperties{{
    "dlgSlownikTXT.Caption",
    "dlgSlownikTXT.cmdOk.Hint",
    "dlgSlownikTXT.cmdOk.Caption",
    "dlgSlownikTXT.cmdRemove.Hint",
    "dlgSlownikTXT.cmdRemove.Caption",
    "dlgSlownikTXT.cmdADD.Hint",
    "dlgSlownikTXT.cmdADD.Caption",
    "dlgSlownikTXT.tsWytnij.Caption",
    "dlgSlownikTXT.tsZamien.Caption",
    "",
    "dlgWork.Caption",
    "dlgWork.cmdOk.Hint",
    "dlgWork.cmdOk.Caption",
    "dlgWork.cmdStop.Hint",
    "dlgWork.cmdStop.Caption",
    "dlgWork.Label2.Caption",
    "dlgWork.cmdZastosuj.Hint",
    "dlgWork.cmdZastosuj.Caption",
    "dlgWork.Label1.Caption",
    "dlgWork.Label3.Caption",
    "dlgWork.cmdDel.Caption",
    "dlgWork.cmdAll.Caption",
    "",
    "fmAnaliza.Label1.Caption",
    "fmAnaliza.Label3.Caption",
    "fmAnaliza.gbAnalSlow.Caption",
    "fmAnaliza.cmdAnalizaSl.Hint",
    "fmAnaliza.cmdAnalizaSl.Caption",
    "fmAnaliza.cmdSlownik.Hint",
    "fmAnaliza.cmdSlownik.Caption",
    "fmAnaliza.cbCut.Caption",
    "fmAnaliza.cbReplace.Caption",
    "fmAnaliza.cbInteli.Caption",
    "fmAnaliza.cbView.Caption",
    "fmAnaliza.cbSpeed.Caption",
    "fmAnaliza.gbAnalOrto.Caption",
    "fmAnaliza.cmdOrto.Hint",
    "fmAnaliza.cmdOrto.Caption",
    "fmAnaliza.cmdSetTime.Hint",
    "fmAnaliza.cbTime.Hint",
    "fmAnaliza.CW.Hint",
    "fmAnaliza.cmdJoinPrev.Hint",
    "fmAnaliza.cmdDivide.Hint",
    "fmAnaliza.ILZ.Hint",
    "fmAnaliza.cmdDel.Hint",
    "fmAnaliza.cmdPasteEmpty.Hint",
    "fmAnaliza.cmdOk.Hint",
    "fmAnaliza.cmdOk.Caption",
    "fmAnaliza.cmdSave.Hint",
    "fmAnaliza.cmdSave.Caption",
    "fmAnaliza.cmdStop.Hint",
    "fmAnaliza.cmdStop.Caption",
    "fmAnaliza.Label2.Caption",
    "fmAnaliza.cmdSaveAs.Hint",
    "fmAnaliza.cmdSaveAs.Caption",
    "fmAnaliza.cmdFind.Hint",
    "fmAnaliza.cmdFind.Caption",
    "fmAnaliza.cmdFirst.Hint",
    "fmAnaliza.cmdLast.Hint",
    "fmAnaliza.Dict.Caption",
}};

QStringList EditorTranslatedProperties() {
    QStringList list;
    for (const char* path : kEditorTranslatedProperties)
        list.append(QString::fromLatin1(path));
    return list;
}

ButtonCaptions DefaultButtonCaptions() {
    ButtonCaptions captions;
    for (std::size_t i = 0; i < kButtonCaptionKeys.size(); ++i)
        captions[i] = QString::fromUtf8(kButtonCaptionKeys[i].defaultCaption);
    return captions;
}

namespace {

const QString kHeader = QStringLiteral("HEADER");
const QString kMessages = QStringLiteral("Messages");
const QString kTranslations = QStringLiteral("Translations");

QString orDefault(const QString& value, const QString& fallback) {
    return value.trimmed().isEmpty() ? fallback : value;
}

QString languageFolder(const QString& programFolder) {
    return programFolder + QLatin1Char('/') + QLatin1String(kLanguageFolder);
}

// Breadth-first, so the object nearest to the start wins when a name occurs twice.
QObject* findDescendant(QObject* start, const QString& name) {
    std::deque<QObject*> queue(start->children().begin(), start->children().end());
    while (!queue.empty()) {
        QObject* object = queue.front();
        queue.pop_front();
        if (object->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return object;
        const QObjectList& children = object->children();
        queue.insert(queue.end(), children.begin(), children.end());
    }
    return nullptr;
}

bool hasProperty(const QObject* object, const QByteArray& name) {
    return object->metaObject()->indexOfProperty(name.constData()) >= 0 ||
           object->dynamicPropertyNames().contains(name);
}

// Where a property name of a path shows on a Qt object; the first one the object has is used.
struct PropertyMapping {
    const char* pathName;
    std::array<const char*, 3> qtNames;
};
constexpr std::array<PropertyMapping, 2> kPropertyMap{{
    {"Caption", {"text", "title", "windowTitle"}},
    {"Hint", {"toolTip", nullptr, nullptr}},
}};

// A text that fits the property's type, or an invalid variant when it does not fit.
QVariant convertValue(const QVariant& current, const QString& value, const QString& separator) {
    switch (current.typeId()) {
    case QMetaType::QString:
    case QMetaType::UnknownType:
        return value;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt: {
        bool ok = false;
        const qlonglong number = value.trimmed().toLongLong(&ok, 10);
        if (!ok)
            return {};
        QVariant result(number);
        return result.convert(current.metaType()) ? result : QVariant();
    }
    case QMetaType::QStringList: {
        QStringList list;
        const QStringList pieces =
            separator.isEmpty() ? QStringList{value} : value.split(separator, Qt::KeepEmptyParts);
        for (const QString& piece : pieces) {
            const QString trimmed = piece.trimmed();
            if (!trimmed.isEmpty())
                list.append(trimmed);
        }
        return list;
    }
    default:
        // Other kinds are left as they are: the program's paths name only texts.
        return {};
    }
}

} // namespace

TLang ReadLanguageHeader(const QString& languageFile) {
    const IniFile ini(languageFile);
    TLang lang;
    lang.Author =
        orDefault(ini.ReadString(kHeader, QStringLiteral("AUTHOR"), QString()), QStringLiteral("?"));
    lang.Version =
        orDefault(ini.ReadString(kHeader, QStringLiteral("VERSION"), QString()), QStringLiteral("0.0"));
    lang.Mail = orDefault(ini.ReadString(kHeader, QStringLiteral("MAIL"), QString()), QStringLiteral("?"));
    lang.Comments = ini.ReadString(kHeader, QStringLiteral("COMMENTS"), QString());
    lang.Name = orDefault(ini.ReadString(kHeader, QStringLiteral("NAME"), QString()), QStringLiteral("?"));
    return lang;
}

QStringList ListLanguages(const QString& programFolder) {
    const QDir dir(languageFolder(programFolder));
    QStringList names;
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*.lng")}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo& entry : entries)
        names.append(entry.completeBaseName());
    return names;
}

QString FindLanguageFile(const QString& programFolder, const QString& lang) {
    if (lang.trimmed().isEmpty() || lang.contains(QLatin1Char('/')) || lang.contains(QLatin1Char('\\')) ||
        lang == QLatin1String("..") || lang == QLatin1String("."))
        return {};
    const QString folder = languageFolder(programFolder);
    const QString exact = folder + QLatin1Char('/') + lang + QLatin1String(kLanguageExtension);
    if (QFileInfo(exact).isFile())
        return exact;
    const QString wanted = lang + QLatin1String(kLanguageExtension);
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().compare(wanted, Qt::CaseInsensitive) == 0)
            return entry.filePath();
    }
    return {};
}

QByteArray QtPropertyFor(const QObject* object, const QString& propertyName) {
    const QByteArray own = propertyName.toUtf8();
    if (hasProperty(object, own))
        return own;
    for (const PropertyMapping& mapping : kPropertyMap) {
        if (propertyName.compare(QLatin1String(mapping.pathName), Qt::CaseInsensitive) != 0)
            continue;
        for (const char* qtName : mapping.qtNames) {
            if (qtName && hasProperty(object, QByteArray(qtName)))
                return QByteArray(qtName);
        }
    }
    return {};
}

TLanguage::TLanguage() = default;
TLanguage::~TLanguage() = default;

void TLanguage::setLanguageFile(const QString& path) {
    if (path == languageFile_)
        return;
    languageFile_ = path;
    cache_.reset();
}

void TLanguage::setSeparator(const QString& separator) {
    separator_ = separator.trimmed().isEmpty() ? QStringLiteral(",") : separator;
}

const IniFile* TLanguage::file() const {
    if (languageFile_.isEmpty())
        return nullptr;
    const QFileInfo info(languageFile_);
    const bool exists = info.isFile();
    const qint64 size = exists ? info.size() : -1;
    const QDateTime modified = exists ? info.lastModified() : QDateTime();
    if (!cache_ || exists != cachedExists_ || size != cachedSize_ || modified != cachedModified_) {
        cache_ = std::make_unique<IniFile>(languageFile_);
        cachedExists_ = exists;
        cachedSize_ = size;
        cachedModified_ = modified;
    }
    return cache_.get();
}

QString TLanguage::LookupMessage(const QString& key) const {
    const IniFile* ini = file();
    if (!ini)
        return key;
    return ini->ReadString(kMessages, key, key);
}

std::optional<FileError> TLanguage::fileFailure() const {
    const IniFile* ini = file();
    return ini ? ini->readFailure() : std::nullopt;
}

ButtonCaptions TLanguage::LookupButtonCaptions() const {
    ButtonCaptions captions;
    for (std::size_t i = 0; i < kButtonCaptionKeys.size(); ++i)
        captions[i] = LookupMessage(QLatin1String(kButtonCaptionKeys[i].key));
    return captions;
}

QStringList TLanguage::Translate(const QList<QObject*>& roots) {
    QStringList unresolved;
    if (OnBeforeTranslation)
        OnBeforeTranslation(*this);
    const IniFile* ini = file();
    for (const QString& entry : std::as_const(Properties)) {
        if (entry.trimmed().isEmpty())
            continue;
        const QString value = ini ? ini->ReadString(kTranslations, entry.trimmed(), QString()) : QString();
        if (!ApplyValue(roots, entry, value))
            unresolved.append(entry);
    }
    if (OnAfterTranslation)
        OnAfterTranslation(*this);
    return unresolved;
}

bool TLanguage::ApplyValue(const QList<QObject*>& roots, const QString& path, const QString& value) {
    const ResolvedPath resolved = ResolvePath(roots, path);
    if (!resolved.target)
        return false;
    if (value.isEmpty())
        return resolved.resolved();

    QObject* target = resolved.target;
    const QByteArray& qtName = resolved.qtProperty;
    QString newValue = value;
    if (OnTranslate) {
        const QString oldValue =
            qtName.isEmpty() ? QString() : target->property(qtName.constData()).toString();
        OnTranslate(*this, target, resolved.propertyName, oldValue, newValue);
    }
    if (qtName.isEmpty())
        return false;
    const QVariant converted = convertValue(target->property(qtName.constData()), newValue, separator_);
    if (converted.isValid())
        target->setProperty(qtName.constData(), converted);
    return true;
}

ResolvedPath ResolvePath(const QList<QObject*>& roots, const QString& path) {
    ResolvedPath result;
    QString rest = path.trimmed();
    QObject* target = nullptr;
    bool first = true;
    while (rest.contains(QLatin1Char('.'))) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        const QString name = rest.left(dot).trimmed();
        rest = rest.mid(dot + 1).trimmed();
        if (first) {
            first = false;
            for (QObject* root : roots) {
                if (root && root->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                    target = root;
                    break;
                }
            }
        } else {
            target = findDescendant(target, name);
        }
        if (!target)
            return result;
    }
    result.target = target;
    result.propertyName = rest;
    if (target)
        result.qtProperty = QtPropertyFor(target, rest);
    return result;
}

QStringList UnresolvedPaths(const QList<QObject*>& roots, const QStringList& paths) {
    QStringList unresolved;
    for (const QString& path : paths) {
        if (!path.trimmed().isEmpty() && !ResolvePath(roots, path).resolved())
            unresolved.append(path);
    }
    return unresolved;
}

} // namespace vantrel
