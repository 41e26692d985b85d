#pragma once

#include <QByteArray>
#include <QFlags>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <QHash>
#include <QList>
#include <QPair>

#include <array>
#include <functional>
#include <optional>

#include "core/util/error.h"

// The program-wide options record and the two 16-bit field sets, with the settings file that keeps them.
// One instance of each lives in the application context; the options dialog copies the record in and out.
namespace vantrel {

// One bit per NFO line, with its token in NFOList.
enum NfoField : quint16 {
    nfoROZMIAR = 0x0001,
    nfoILOSC_CD = 0x0002,
    nfoCVIDEO = 0x0004,
    nfoROZDZIEL = 0x0008,
    nfoFPS = 0x0010,
    nfoCZAS = 0x0020,
    nfoVBITRATE = 0x0040,
    nfoCAUDIO = 0x0080,
    nfoSAMPLE_R = 0x0100,
    nfoABITRATE = 0x0200,
    nfoKANALY = 0x0400,
    nfoSUBTYPE = 0x0800,
};
Q_DECLARE_FLAGS(NfoFields, NfoField)
Q_DECLARE_OPERATORS_FOR_FLAGS(NfoFields)

// One bit per catalogue field handed over by the export, with its token in FieldsList.
enum ExportField : quint16 {
    plT_ORG = 0x0001,
    plT_PL = 0x0002,
    plGATUNEK = 0x0004,
    plROK_PROD = 0x0008,
    plKRAJ = 0x0010,
    plREZYSER = 0x0020,
    plSCENARIU = 0x0040,
    plZDJECIA = 0x0080,
    plAKTORZY = 0x0100,
    plMUZYKA = 0x0200,
    plOPIS = 0x0400,
    plFOTO = 0x0800,
};
Q_DECLARE_FLAGS(ExportFields, ExportField)
Q_DECLARE_OPERATORS_FOR_FLAGS(ExportFields)

template <typename Bit> struct FieldToken {
    Bit bit;
    const char* token;
};

// Reading order (bit order) of the NFO tokens.
extern const std::array<FieldToken<NfoField>, 12> kNfoFieldTokens;
// Order in which NFOList is rebuilt when saving (differs from the bit order).
extern const std::array<FieldToken<NfoField>, 12> kNfoFieldWriteOrder;
// Reading and writing order of the export tokens.
extern const std::array<FieldToken<ExportField>, 12> kExportFieldTokens;

// The name of an NFO field: the caption of its check box and the label of its line in NFO files, the
// program's own (Polish) name put through lookup, the language file's message lookup, when one is given.
QString NfoFieldLabel(NfoField field, const std::function<QString(const QString&)>& lookup = {});

// A token counts when it occurs anywhere in the list, so "plT_ORGplOPIS" and "plT_ORG, plOPIS" read alike.
NfoFields ParseNfoList(const QString& list);
ExportFields ParseFieldsList(const QString& list);
// The tokens of the set bits concatenated without separators.
QString BuildNfoList(NfoFields fields);
QString BuildFieldsList(ExportFields fields);

inline constexpr const char* kDefaultFieldsList =
    "plT_ORG, plT_PL, plGATUNEK, plROK_PROD,plKRAJ, plREZYSER, plSCENARIU, plZDJECIA,plAKTORZY, plMUZYKA, "
    "plOPIS, plFOTO";
inline constexpr const char* kWindowStateNormal = "wsNormal";
inline constexpr const char* kWindowStateMaximized = "wsMaximized";

// The main window's state as the settings file keeps it: exactly "wsNormal" is normal, any other text
// maximized; written back as its token.
enum class WindowSize { Normal, Maximized };
WindowSize ParseWindowSize(const QString& token);
QString WindowSizeToken(WindowSize size);

struct TOptions {
    QString CatalogueFolder; // catalogue registry value "Path", used unchanged as a prefix
    QString PathReszta;      // FILM.INI, handed to the subtitle plug-in
    WindowSize SizeG = WindowSize::Normal;
    int Width = 480;
    int Height = 500;
    int Left = 200;
    int Top = 200;
    QString Lang = QStringLiteral("Polish");           // language file name
    QString Graf_CFG = QStringLiteral("Standard.cfg"); // colour layout file (FILM.INI)
    QString FieldsList = QString::fromLatin1(kDefaultFieldsList);
    QString NFOList;
    QString ADDName; // suffix for renamed files
    bool AutoTech = true;
    bool CzyNFO = true;
    bool CzyAnaliza = false;
    bool AView = true;
    bool AInteli = true;
    bool ASpeed = true;
    QString ALanguage = QStringLiteral("0"); // "<LCID>#<letter>" or "0"
    QChar SpellerKind = QLatin1Char('I');    // 'I' ISpell (plain Hunspell), 'O' Office (Hunspell + options)
    QString ADictOrt;                        // full path of the user's spelling dictionary
    int LineSize = 60;
    QString AdresURL;
    bool dictSuggestFromUserDict = true;
    bool dictIgnoreAllCaps = false;
    bool dictIgnoreMixedDigits = true;
    bool dictIgnoreRomanNumerals = true;
    bool dictFindUncappedSentences = false;
    bool dictFindMissingSpaces = false;
    bool dictFindRepeatWord = false;
    bool dictFindExtraSpaces = false;
    bool dictFindSpacesBeforePunc = false;
    bool dictFindSpacesAfterPunc = false;
    bool dictRateSuggestions = false;
    bool dictFindInitialNumerals = false;
    QString CatalogueVersion; // catalogue registry value "Ver"; read, never written
    // The window system's own record of the main window ("Geometry"), tied to the Left/Top/Width/Height
    // it was saved with (see EncodeWindowGeometry); empty until the window has been closed once.
    QString Geometry;

    bool isMaximized() const { return SizeG == WindowSize::Maximized; }
    // Left, Top, Width and Height, each kept within a million pixels so that a damaged file cannot make
    // the rectangle overflow; the window places it inside the screen.
    QRect windowBounds() const;
    // Records the main window as it is when the program closes: maximized windows keep their current
    // (maximized) bounds, as the next start places the window there before maximizing it. bounds is the
    // outer position (Left, Top) with the inner size (Width, Height); state the window system's record.
    void storeWindow(bool maximized, const QRect& bounds, const QByteArray& state = {});
    // The window system's record saved with the current Left/Top/Width/Height; empty when there is none
    // or when those keys were changed since (by hand, or by a clamp): the keys then place the window.
    QByteArray windowState() const;

    bool operator==(const TOptions&) const = default;
};

// The settings file could not be written.
class SettingsError : public Error {
public:
    using Error::Error;
};

// Where the settings live and what may be done there; filled by the application before LoadSettings.
struct SettingsEnvironment {
    QString programFolder;           // holds SubTitle.ini and LanguageVT/
    bool canWrite = false;           // program folder writable; nothing is written otherwise
    bool catalogueInstalled = false; // catalogue program registered: its FILM.INI and schema are read
};

// What LoadSettings found in SubTitle.ini, so that the closing save writes only what this run changed
// and keeps what another program (a second Vantrel) saved there meanwhile.
struct SettingsBaseline {
    bool loaded = false;  // LoadSettings filled it
    bool refused = false; // the file exists but was not read (too large, unreadable): it is never written
    // Keys of section "OPTIONS" as read (folded key -> value); a key that was not there is absent.
    QHash<QString, QString> fileValues;
    // Each key SaveSettings writes with the value the record had when it was loaded, in write order.
    QList<QPair<QString, QString>> loadedValues;
};

struct SettingsSaveResult {
    bool written = false; // the file was written (or already held every value)
    // Keys that another program changed in the file since it was read and this run changed to another
    // value: the file keeps the other program's value. Each entry: key, the value kept, this run's value.
    struct Conflict {
        QString key;
        QString keptValue;
        QString droppedValue;
    };
    QList<Conflict> conflicts;
};

struct SettingsLoadResult {
    QStringList nfoHeader; // memoNag: first lines of every NFO file
    QStringList nfoFooter; // memoStop: last lines of every NFO file
    // Graf_CFG was blank in the catalogue's file: the layout takes its built-in "Standard" defaults.
    bool layoutNameWasBlank = false;
    // The catalogue schema file could not be read; the UI shows the "Błąd schematu." box with this folder.
    bool schemaError = false;
    QString schemaErrorDetail; // reader's message, for diagnostics only
    // SubTitle.ini exists but was not read (larger than kMaxIniFileBytes, unreadable): the defaults are
    // used for this run, the file stays untouched and is not written at close. The user should be told.
    std::optional<FileError> settingsRefused;
    SettingsBaseline baseline;
};

// Reads FILM.INI and Scripts/Velmaro.xml of the catalogue (when installed) and SubTitle.ini of the
// program folder into the record and the two field sets. Missing files and keys give the defaults.
SettingsLoadResult LoadSettings(const SettingsEnvironment& env, TOptions& options, NfoFields& nfoFields,
                                ExportFields& exportFields);

// Writes SubTitle.ini when env.canWrite (otherwise does nothing and returns false). Rebuilds FieldsList
// and NFOList from the sets first. Throws SettingsError when the file cannot be written.
bool SaveSettings(const SettingsEnvironment& env, TOptions& options, NfoFields nfoFields,
                  ExportFields exportFields);

// The closing save with a baseline: the file is read again, and a key is written only where this run
// changed its value or the file still holds what was loaded; a key another program changed keeps that
// program's value (for the window's place, the window closed last wins). Nothing is written after a
// refused load. Throws SettingsError (or the keyed FileError of a file it must not rewrite, one with stray
// bytes) when the file cannot be written.
SettingsSaveResult SaveSettings(const SettingsEnvironment& env, TOptions& options, NfoFields nfoFields,
                                ExportFields exportFields, const SettingsBaseline& baseline);

// The twelve speller flags as bits 0..11, in the order of the dict* fields.
quint16 SpellerOptionBits(const TOptions& options);

QString SettingsFilePath(const QString& programFolder); // <folder>/SubTitle.ini
// The file of a language, found without regard to the letter case of its name (shipped as "Polish.lng"
// while the language files are opened by the lower-case name); <folder>/LanguageVT/<lang>.lng when absent.
QString LanguageFilePath(const QString& programFolder, const QString& lang);

} // namespace vantrel
