/*
 * Tests how the program's settings file and the catalogue's own files are read and written. Each
 * test builds fresh temporary program and catalogue folders through Folders, writes or saves a
 * file, then calls LoadSettings into a TOptions record plus NFO and export field sets and checks
 * what comes back. The field-list tests call ParseFieldsList, ParseNfoList and their Build
 * counterparts directly, with no file involved. Files are written and checked as Windows-1250 text
 * with CRLF line ends. The data-driven tests pair each _data slot with its test slot through
 * QTest::newRow and QFETCH.
 */
#include "config_test_helpers.h"

#include "core/config/options.h"
#include "core/util/encodings.h"
#include "support/file_bytes.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace vantrel;
using vantrel::test::ReadAll;
using vantrel::test::WriteAll;
using vantrel::testing::writeCp1250;

// QTest::addColumn and QFETCH accept only types registered with Qt's meta-type system, so both
// flag types need this.
Q_DECLARE_METATYPE(vantrel::NfoFields)
Q_DECLARE_METATYPE(vantrel::ExportFields)

namespace {

// Used as the full field sets: parsing the default fields list must give exactly kAllExport, and
// the round-trip checks build and parse both masks.
constexpr NfoFields kAllNfo = NfoFields::fromInt(0x0FFF);
constexpr ExportFields kAllExport = ExportFields::fromInt(0x0FFF);

// Each QTemporaryDir is removed when the Folders value goes out of scope, so no test sees files
// another test left behind.
struct Folders {
    QTemporaryDir program;
    QTemporaryDir catalogue;
    // catalogueInstalled decides whether LoadSettings reads the catalogue's FILM.INI and schema;
    // canWrite false makes SaveSettings refuse.
    SettingsEnvironment env(bool canWrite = true, bool catalogueInstalled = false) const {
        SettingsEnvironment e;
        e.programFolder = program.path();
        e.canWrite = canWrite;
        e.catalogueInstalled = catalogueInstalled;
        return e;
    }
    // The trailing slash lets tests append file names such as FILM.INI directly, and the same
    // string is stored as CatalogueFolder.
    QString catalogueFolder() const { return catalogue.path() + QLatin1Char('/'); }
    // LoadSettings keeps a stored Lang only when LanguageVT holds a matching .lng file, so a test
    // that expects its language to survive must create one first.
    void addLanguage(const QString& name) const {
        writeCp1250(program.path() + QStringLiteral("/LanguageVT/") + name + QStringLiteral(".lng"),
                    {QStringLiteral("[HEADER]"), QStringLiteral("NAME=") + name});
    }
};

// Every field away from its default, so a field that is not written or not read shows.
TOptions everyOptionChanged() {
    TOptions o;
    o.SizeG = WindowSize::Maximized;
    o.Width = 1024;
    o.Height = 700;
    // A negative position checks that signed values survive the text round trip.
    o.Left = -8;
    o.Top = 17;
    o.Lang = QStringLiteral("English");
    // Non-ASCII text in values checks that the file is written and read back in Windows-1250
    // without loss.
    o.ADDName = QStringLiteral("[PL] żółć");
    o.AutoTech = false;
    o.CzyNFO = false;
    o.CzyAnaliza = true;
    o.AView = false;
    o.AInteli = false;
    o.ASpeed = false;
    o.ALanguage = QStringLiteral("1045#O");
    o.ADictOrt = QStringLiteral("/home/user/słownik.dic");
    o.LineSize = 42;
    o.AdresURL = QStringLiteral("http://example.org/napisy");
    o.dictSuggestFromUserDict = false;
    o.dictIgnoreAllCaps = true;
    o.dictIgnoreMixedDigits = false;
    o.dictIgnoreRomanNumerals = false;
    o.dictFindUncappedSentences = true;
    o.dictFindMissingSpaces = true;
    o.dictFindRepeatWord = true;
    o.dictFindExtraSpaces = true;
    o.dictFindSpacesBeforePunc = true;
    o.dictFindSpacesAfterPunc = true;
    o.dictRateSuggestions = true;
    o.dictFindInitialNumerals = true;
    return o;
}

} // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT

private slots:
    // Tokens are found anywhere in the string, with or without separators, but only in their exact
    // letter case. A list with no nfo tokens, such as the default one, gives an empty NFO set.
    void fieldListsReadTokensAnywhere_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<ExportFields>("exportFields");
        QTest::addColumn<NfoFields>("nfoFields");
        QTest::newRow("default list with commas and spaces")
            << QString::fromLatin1(kDefaultFieldsList) << kAllExport << NfoFields();
        QTest::newRow("two tokens without separator")
            << QStringLiteral("plT_ORGplOPIS") << (ExportFields(plT_ORG) | plOPIS) << NfoFields();
        QTest::newRow("nfo tokens among other text")
            << QStringLiteral("x nfoROZMIAR;nfoSUBTYPE,plFOTO") << ExportFields(plFOTO)
            << (NfoFields(nfoROZMIAR) | nfoSUBTYPE);
        QTest::newRow("tokens compare with letter case")
            << QStringLiteral("plt_org NFOFPS") << ExportFields() << NfoFields();
        QTest::newRow("empty") << QString() << ExportFields() << NfoFields();
    }
    // The same string goes to both parsers, so pl tokens must not leak into the NFO set, nor nfo
    // tokens into the export set.
    void fieldListsReadTokensAnywhere() {
        QFETCH(QString, list);
        QFETCH(ExportFields, exportFields);
        QFETCH(NfoFields, nfoFields);
        QCOMPARE(ParseFieldsList(list).toInt(), exportFields.toInt());
        QCOMPARE(ParseNfoList(list).toInt(), nfoFields.toInt());
    }

    // The builder writes tokens in its own fixed order whatever order the flags were combined in.
    // Parsing the built full masks back proves parse undoes build.
    void rebuiltListsFollowTheirOwnOrder() {
        // NFOList is written with the CD count first and the size near the end, unlike the bit order.
        QCOMPARE(BuildNfoList(NfoFields(nfoROZMIAR) | nfoILOSC_CD | nfoSUBTYPE),
                 QStringLiteral("nfoILOSC_CDnfoROZMIARnfoSUBTYPE"));
        // plT_ORG comes out first although plFOTO was named first.
        QCOMPARE(BuildFieldsList(ExportFields(plFOTO) | plT_ORG), QStringLiteral("plT_ORGplFOTO"));
        QCOMPARE(ParseNfoList(BuildNfoList(kAllNfo)).toInt(), kAllNfo.toInt());
        QCOMPARE(ParseFieldsList(BuildFieldsList(kAllExport)).toInt(), kAllExport.toInt());
    }

    // With no settings file and no installed catalogue, every option takes its default, the export
    // set becomes all fields and the NFO set stays empty.
    void missingFileGivesDefaults() {
        Folders f;
        f.addLanguage(QStringLiteral("Polish"));
        TOptions options;
        options.Width = 1; // overwritten by the default of a missing key
        NfoFields nfo;
        ExportFields exp;
        // With catalogueInstalled false no schema is read, so the header stays empty; compare
        // catalogueSettingsAreReadOnlyWhenInstalled, where an installed catalogue without a schema
        // gives one empty line.
        const SettingsLoadResult result = LoadSettings(f.env(), options, nfo, exp);
        QCOMPARE(options, TOptions());
        QCOMPARE(exp.toInt(), kAllExport.toInt());
        QCOMPARE(nfo.toInt(), 0);
        QVERIFY(result.nfoHeader.isEmpty());
        QVERIFY(!result.schemaError);
        QVERIFY(!options.isMaximized());
    }

    void everyOptionRoundTrips() {
        Folders f;
        // Without this file the load would reset Lang from English to Polish and the whole-record
        // comparison would fail.
        f.addLanguage(QStringLiteral("English"));
        TOptions saved = everyOptionChanged();
        const NfoFields nfo = NfoFields(nfoCZAS) | nfoROZMIAR | nfoKANALY;
        const ExportFields exp = ExportFields(plT_PL) | plMUZYKA;
        // SaveSettings also fills NFOList and FieldsList in the record it is given, which the next
        // two checks read.
        QVERIFY(SaveSettings(f.env(), saved, nfo, exp));
        // The three flags come out as CZAS, KANALY, ROZMIAR, the builder's order, not the order
        // they were combined in.
        QCOMPARE(saved.NFOList, QStringLiteral("nfoCZASnfoKANALYnfoROZMIAR"));
        QCOMPARE(saved.FieldsList, QStringLiteral("plT_PLplMUZYKA"));

        TOptions loaded;
        NfoFields loadedNfo;
        ExportFields loadedExp;
        LoadSettings(f.env(), loaded, loadedNfo, loadedExp);
        QVERIFY(loaded.SizeG == saved.SizeG);
        QCOMPARE(loaded.ADDName, saved.ADDName);
        QCOMPARE(loaded.ADictOrt, saved.ADictOrt);
        // The full comparison also covers NFOList and FieldsList, which the load reads back as the
        // strings the save stored.
        QCOMPARE(loaded, saved);
        QCOMPARE(loadedNfo.toInt(), nfo.toInt());
        QCOMPARE(loadedExp.toInt(), exp.toInt());
        QVERIFY(loaded.isMaximized());
    }

    // The expected lines reveal the defaults a fresh TOptions saves.
    void writtenFileUsesTheKnownSpellings() {
        Folders f;
        TOptions options;
        options.CzyAnaliza = true;
        options.AutoTech = false;
        QVERIFY(SaveSettings(f.env(), options, {}, {}));
        const QByteArray text = ReadAll(SettingsFilePath(f.program.path()));
        // The "\r" after FieldsList= and NFOList= proves the value is empty, since a bare prefix
        // would also match a filled list.
        for (const char* line :
             {"[OPTIONS]", "SizeG=wsNormal", "Width=480", "Height=500", "Left=200", "Top=200",
              "FieldsList=\r", "NFOList=\r", "Lang=Polish", "AutoTech=0", "CzyAnaliza=1", "ALanguage=0",
              "LineSize=60", "dictSuggestFromUserDict=1", "dictFindInitialNumerals=0"})
            QVERIFY2(text.contains(line), line);
        // Both belong to the catalogue's own file.
        QVERIFY(!text.contains("Graf_CFG"));
        QVERIFY(!text.contains("PathReszta"));
    }

    // The file already holds a comment, another section, an unknown key and a lowercase width key.
    // The save must rewrite only its own keys and leave the rest in place.
    void savingKeepsWhatElseTheFileHolds() {
        Folders f;
        writeCp1250(SettingsFilePath(f.program.path()),
                    {QStringLiteral("; ustawienia"), QStringLiteral("[Plugin]"),
                     QStringLiteral("Server=napisy.example"), QStringLiteral("[OPTIONS]"),
                     QStringLiteral("Extra=żółw"), QStringLiteral("width=1")});
        TOptions options;
        QVERIFY(SaveSettings(f.env(), options, {}, {}));
        const QString text = DecodeWindows1250(ReadAll(SettingsFilePath(f.program.path())));
        // The CRLF between the kept section and its key must survive the rewrite unchanged.
        QVERIFY(text.contains(QStringLiteral("[Plugin]\r\nServer=napisy.example")));
        QVERIFY(text.contains(QStringLiteral("Extra=żółw")));
        QVERIFY(text.contains(QStringLiteral("; ustawienia")));
        // Searching for "idth=" without letter case counts both the old width= line and a new
        // Width= line.
        QCOMPARE(text.count(QStringLiteral("idth="), Qt::CaseInsensitive),
                 1); // the key is replaced, not doubled
    }

    // Section and key names match in any letter case, and a boolean key reads any non-zero integer
    // as true.
    void readerAcceptsAnyLetterCaseOfKeys() {
        Folders f;
        writeCp1250(SettingsFilePath(f.program.path()),
                    {QStringLiteral("[options]"), QStringLiteral("sizeg=wsNormal"),
                     QStringLiteral("width=640"), QStringLiteral("LEFT=5"), QStringLiteral("czynfo=0"),
                     QStringLiteral("DICTIGNOREALLCAPS=7")});
        TOptions options;
        NfoFields nfo;
        ExportFields exp;
        LoadSettings(f.env(), options, nfo, exp);
        QCOMPARE(options.Width, 640);
        QCOMPARE(options.Left, 5);
        QCOMPARE(options.CzyNFO, false);
        QCOMPARE(options.dictIgnoreAllCaps, true); // any non-zero integer is true
    }

    // Unlike key names, the SizeG value is compared in exact case: only "wsNormal" means a normal
    // window, and every other value, including "WSNORMAL", counts as maximized.
    void windowState_data() {
        QTest::addColumn<QString>("sizeG");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << QStringLiteral("wsNormal") << false;
        QTest::newRow("maximized") << QStringLiteral("wsMaximized") << true;
        QTest::newRow("normal in other letter case") << QStringLiteral("WSNORMAL") << true;
        QTest::newRow("anything else") << QStringLiteral("minimized") << true;
    }
    void windowState() {
        QFETCH(QString, sizeG);
        QFETCH(bool, maximized);
        Folders f;
        writeCp1250(SettingsFilePath(f.program.path()),
                    {QStringLiteral("[OPTIONS]"), QStringLiteral("SizeG=") + sizeG});
        TOptions options;
        NfoFields nfo;
        ExportFields exp;
        LoadSettings(f.env(), options, nfo, exp);
        QCOMPARE(options.isMaximized(), maximized);
    }

    // storeWindow with true marks the window maximized but still records the given bounds, so
    // after a save and load windowBounds returns the same rectangle.
    void maximizedWindowKeepsItsBoundsAcrossARestart() {
        Folders f;
        TOptions options;
        options.storeWindow(true, QRect(0, 0, 1920, 1050));
        QVERIFY(SaveSettings(f.env(), options, {}, {}));
        TOptions next;
        NfoFields nfo;
        ExportFields exp;
        LoadSettings(f.env(), next, nfo, exp);
        QVERIFY(next.isMaximized());
        QVERIFY(next.SizeG == WindowSize::Maximized);
        QCOMPARE(next.windowBounds(), QRect(0, 0, 1920, 1050));
    }

    // A stored language name is kept as written when a matching file is found, even in another
    // letter case; an empty or unknown name becomes Polish.
    void languageFallsBackToPolish_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("existing file") << QStringLiteral("English") << QStringLiteral("English");
        QTest::newRow("name in another letter case")
            << QStringLiteral("english") << QStringLiteral("english");
        QTest::newRow("no such file") << QStringLiteral("Klingon") << QStringLiteral("Polish");
        QTest::newRow("empty value") << QString() << QStringLiteral("Polish");
        QTest::newRow("path outside the folder") << QStringLiteral("../English") << QStringLiteral("Polish");
    }
    void languageFallsBackToPolish() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        Folders f;
        f.addLanguage(QStringLiteral("English"));
        writeCp1250(SettingsFilePath(f.program.path()),
                    {QStringLiteral("[OPTIONS]"), QStringLiteral("Lang=") + stored});
        TOptions options;
        NfoFields nfo;
        ExportFields exp;
        LoadSettings(f.env(), options, nfo, exp);
        QCOMPARE(options.Lang, expected);
    }

    // Without write access the save returns false, creates no file and leaves an existing one byte
    // for byte as it was.
    void nothingIsWrittenWithoutWriteAccess() {
        Folders f;
        TOptions options = everyOptionChanged();
        QVERIFY(!SaveSettings(f.env(false), options, kAllNfo, kAllExport));
        QVERIFY(!QFileInfo::exists(SettingsFilePath(f.program.path())));

        const QByteArray before = "[OPTIONS]\r\nWidth=300\r\n";
        QVERIFY(WriteAll(SettingsFilePath(f.program.path()), before));
        QVERIFY(!SaveSettings(f.env(false), options, kAllNfo, kAllExport));
        QCOMPARE(ReadAll(SettingsFilePath(f.program.path())), before);
    }

    // A folder at the settings path makes the write itself fail, which SaveSettings reports by
    // throwing SettingsError instead of returning false.
    void unwritableFileIsReportedNotLost() {
        Folders f;
        QDir(f.program.path()).mkdir(QStringLiteral("SubTitle.ini")); // a folder where the file should go
        TOptions options;
        QVERIFY_THROWS_EXCEPTION(SettingsError, SaveSettings(f.env(), options, {}, {}));
    }

    // The same options record is loaded twice. First with the catalogue marked not installed,
    // where FILM.INI is ignored and the defaults apply; then installed, where its values replace
    // them.
    void catalogueSettingsAreReadOnlyWhenInstalled() {
        Folders f;
        writeCp1250(f.catalogueFolder() + QStringLiteral("FILM.INI"),
                    {QStringLiteral("[OPTIONS]"), QStringLiteral("PathReszta=D:/Reszta/"),
                     QStringLiteral("Graf_CFG=Niebieski.cfg")});
        TOptions options;
        options.CatalogueFolder = f.catalogueFolder();
        NfoFields nfo;
        ExportFields exp;

        LoadSettings(f.env(true, false), options, nfo, exp);
        QCOMPARE(options.PathReszta, QString());
        QCOMPARE(options.Graf_CFG, QStringLiteral("Standard.cfg"));

        const SettingsLoadResult result = LoadSettings(f.env(true, true), options, nfo, exp);
        QCOMPARE(options.PathReszta, QStringLiteral("D:/Reszta/"));
        QCOMPARE(options.Graf_CFG, QStringLiteral("Niebieski.cfg"));
        QVERIFY(!result.layoutNameWasBlank);
        // No schema file: one empty header and one empty footer line.
        QCOMPARE(result.nfoHeader, QStringList{QString()});
        QCOMPARE(result.nfoFooter, QStringList{QString()});
    }

    // A Graf_CFG value of only spaces counts as blank, becomes "Standard.cfg", and
    // layoutNameWasBlank lets the caller know the name was replaced.
    void blankLayoutNameMeansStandard() {
        Folders f;
        writeCp1250(f.catalogueFolder() + QStringLiteral("FILM.INI"),
                    {QStringLiteral("[OPTIONS]"), QStringLiteral("Graf_CFG=   ")});
        TOptions options;
        options.CatalogueFolder = f.catalogueFolder();
        NfoFields nfo;
        ExportFields exp;
        const SettingsLoadResult result = LoadSettings(f.env(true, true), options, nfo, exp);
        QCOMPARE(options.Graf_CFG, QStringLiteral("Standard.cfg"));
        QVERIFY(result.layoutNameWasBlank);
    }

    // The schema's nfo lines are the elements three levels below the root. Element and attribute
    // names differ between rows, so only position counts. The first element's first attribute
    // gives the header and the second element's gives the footer; later ones and comments are
    // skipped. The file is decoded with the encoding it declares, or as UTF-8 without a
    // declaration. Malformed XML, a root with no children, an empty file or a footer element with
    // no attribute set schemaError; in the last case the header already read is kept.
    void schemaGivesNfoHeaderAndFooter_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("footer");
        QTest::addColumn<bool>("error");
        QTest::newRow("header and footer")
            << QByteArray(
                   "<?xml version=\"1.0\"?><schema><nfo><lines><l text=\"** Moja kolekcja **\" x=\"1\"/>"
                   "<l text=\"-- koniec --\"/><l text=\"third\"/></lines></nfo></schema>")
            << QStringList{QStringLiteral("** Moja kolekcja **")}
            << QStringList{QStringLiteral("-- koniec --")} << false;
        QTest::newRow("only a header") << QByteArray("<a><!-- note --><b><c><d v=\"top\"/></c></b></a>")
                                       << QStringList{QStringLiteral("top")} << QStringList() << false;
        QTest::newRow("no lines") << QByteArray("<a><b><c/></b></a>") << QStringList() << QStringList()
                                  << false;
        QTest::newRow("windows-1250 text")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?><a><b><c><d v=\"Ko\xb3o\"/>"
                          "<d v=\"\xbf\xf3\xb3w\"/></c></b></a>")
            << QStringList{QStringLiteral("Koło")} << QStringList{QStringLiteral("żółw")} << false;
        QTest::newRow("utf-8 text") << QByteArray("<a><b><c><d v=\"Ko\xc5\x82o\"/></c></b></a>")
                                    << QStringList{QStringLiteral("Koło")} << QStringList() << false;
        QTest::newRow("malformed") << QByteArray("<a><b><c><d v=\"x\"></c></b>") << QStringList()
                                   << QStringList() << true;
        QTest::newRow("root without children")
            << QByteArray("<a/>") << QStringList() << QStringList() << true;
        QTest::newRow("footer element without attribute")
            << QByteArray("<a><b><c><d v=\"h\"/><e/></c></b></a>") << QStringList{QStringLiteral("h")}
            << QStringList() << true;
        QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList() << true;
    }
    void schemaGivesNfoHeaderAndFooter() {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, header);
        QFETCH(QStringList, footer);
        QFETCH(bool, error);
        Folders f;
        // The schema must sit at Scripts/Velmaro.xml in the catalogue folder, and it is read only
        // when the catalogue is marked installed.
        QVERIFY(WriteAll(f.catalogueFolder() + QStringLiteral("Scripts/Velmaro.xml"), xml));
        TOptions options;
        options.CatalogueFolder = f.catalogueFolder();
        NfoFields nfo;
        ExportFields exp;
        const SettingsLoadResult result = LoadSettings(f.env(true, true), options, nfo, exp);
        QCOMPARE(result.nfoHeader, header);
        QCOMPARE(result.nfoFooter, footer);
        QCOMPARE(result.schemaError, error);
    }

    // The first check uses the default record. The second turns off its three set flags and turns
    // on two others, so each flag is seen to map to its own bit.
    void spellerOptionBitsFollowTheFlagOrder() {
        TOptions options;
        QCOMPARE(SpellerOptionBits(options), quint16(0x000D)); // user dict, mixed digits, roman numerals
        options = TOptions();
        options.dictSuggestFromUserDict = false;
        options.dictIgnoreMixedDigits = false;
        options.dictIgnoreRomanNumerals = false;
        options.dictFindInitialNumerals = true;
        options.dictIgnoreAllCaps = true;
        QCOMPARE(SpellerOptionBits(options), quint16(0x0802));
    }
};

// main takes ownership of the returned object and runs it; the class stays local to this file.
QObject* createSettingsFileTest() {
    return new SettingsFileTest;
}

#include "test_settings_file.moc"
