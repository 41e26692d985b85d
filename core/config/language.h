#pragma once

#include "core/util/error.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QObject;

// Language files (LanguageVT/<name>.lng, Windows-1250 INI): the "Messages" section translates the texts
// the program shows, keyed by their Polish wording or a symbolic key; the "Translations" section sets
// properties of named objects by paths such as "fmAnaliza.cmdStop.Caption".
namespace vantrel {

class IniFile;

inline constexpr const char* kLanguageFolder = "LanguageVT";
inline constexpr const char* kLanguageExtension = ".lng";
inline constexpr const char* kDefaultLanguage = "Polish";

// One language description, from the "HEADER" section.
struct TLang {
    QString Name;
    QString Version;
    QString Comments;
    QString Author;
    QString Mail;
};

// The description as the options dialog shows it: blanks become "?" ("0.0" for the version).
TLang ReadLanguageHeader(const QString& languageFile);

// Names without extension of the "*.lng" files of <programFolder>/LanguageVT, in file-system order.
QStringList ListLanguages(const QString& programFolder);

// The file of a language: <programFolder>/LanguageVT/<lang>.lng, found without regard to letter case
// of the name (the folder may hold "Polish.lng" while the setting says "polish"). Empty when there is
// no such file, also for names that are not plain file names.
QString FindLanguageFile(const QString& programFolder, const QString& lang);

// The ten message-box button captions: language key and built-in caption, by button kind 0..9.
struct ButtonCaptionKey {
    const char* key;
    const char* defaultCaption; // UTF-8
};
extern const std::array<ButtonCaptionKey, 10> kButtonCaptionKeys;
using ButtonCaptions = std::array<QString, 10>;
ButtonCaptions DefaultButtonCaptions();
// The 28 texts of the spelling dialog, by their language keys.
extern const std::array<const char*, 28> kSpellerDialogKeys;
// The property paths the editor window's translator carries (its Properties list); two blank entries
// separate the dictionary editor, the preview dialog and the editor itself.
extern const std::array<const char*, 60> kEditorTranslatedProperties;
QStringList EditorTranslatedProperties();
// The wait text of the media information component.
inline constexpr const char* kWaitKey = "Wait";

class TLanguage {
public:
    using NotifyEvent = std::function<void(TLanguage& sender)>;
    // Called before a property is set; newValue may be changed.
    using TranslateEvent =
        std::function<void(TLanguage& sender, QObject* component, const QString& propertyName,
                           const QString& oldValue, QString& newValue)>;

    TLanguage();
    ~TLanguage();
    TLanguage(const TLanguage&) = delete;
    TLanguage& operator=(const TLanguage&) = delete;

    const QString& LanguageFile() const { return languageFile_; }
    void setLanguageFile(const QString& path);

    QStringList Properties; // property paths translated by Translate, in order; blank entries skipped
    const QString& Separator() const { return separator_; }
    void setSeparator(const QString& separator); // a blank value sets ","

    NotifyEvent OnBeforeTranslation;
    NotifyEvent OnAfterTranslation;
    TranslateEvent OnTranslate;

    // The "Messages" value of key; the key itself when the file, the section or the key is missing.
    QString LookupMessage(const QString& key) const;
    // The ten captions by button kind, each looked up by its key (so a file without one shows the key).
    ButtonCaptions LookupButtonCaptions() const;
    // Why the language file is not used although it exists (larger than kMaxIniFileBytes, unreadable):
    // every lookup then gives its key. None when the file was read or does not exist.
    std::optional<FileError> fileFailure() const;

    // Sets every listed property path on the objects reachable from roots: the first name of a path is
    // found among the roots (the windows), each further name among the descendants of the object before.
    // Names compare without regard to letter case. Empty values change nothing. Returns the paths (as
    // listed) that reach no object or no property, whatever their value, so a window's test can insist
    // that every path of its list is live.
    QStringList Translate(const QList<QObject*>& roots);
    // Applies one value to one path, as Translate does for each entry (without the notifications).
    // False when the path reaches no object or no property.
    bool ApplyValue(const QList<QObject*>& roots, const QString& path, const QString& value);

private:
    // The file stays open between lookups and is read again when it changes on disk.
    const IniFile* file() const;

    QString languageFile_;
    QString separator_;
    mutable std::unique_ptr<IniFile> cache_;
    mutable qint64 cachedSize_ = -1;
    mutable QDateTime cachedModified_;
    mutable bool cachedExists_ = false;
};

// Where a property path leads: the object (null when a name on the way has no object) and the Qt
// property there (empty when the object has nothing that fits the path's property name).
struct ResolvedPath {
    QObject* target = nullptr;
    QByteArray qtProperty;
    QString propertyName; // the last part of the path, trimmed

    bool resolved() const { return target && !qtProperty.isEmpty(); }
};
ResolvedPath ResolvePath(const QList<QObject*>& roots, const QString& path);
// The entries of paths that do not resolve (blank entries are skipped).
QStringList UnresolvedPaths(const QList<QObject*>& roots, const QStringList& paths);

// The Qt property that shows a translatable property of a path ("Caption", "Hint") on object, or the
// name itself when the object has such a property. Empty when the object has nothing that fits.
QByteArray QtPropertyFor(const QObject* object, const QString& propertyName);

} // namespace vantrel
