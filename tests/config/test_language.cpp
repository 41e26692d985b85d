/*
 * Tests TLanguage, the translator that reads a Windows-1250 language file. It covers message
 * lookup in the [Messages] section, button captions, re-reading a file that changed, and writing
 * [Translations] entries into Qt properties of an object tree named by dotted paths. Each test
 * writes its own file into the shared temporary folder with writeCp1250 and points a fresh
 * TLanguage at it with setLanguageFile. Translate tests also set Properties to the paths to visit
 * and pass the roots of a freshly built Tree. The last tests cover the file header, the LanguageVT
 * folder listing and finding a language file by name.
 */
#include "config_test_helpers.h"

#include "core/config/language.h"
#include "core/config/options.h"
#include "support/file_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vantrel;
using vantrel::test::WriteAll;
using vantrel::testing::writeCp1250;

namespace {

// Stand-ins for the widgets the translator reaches, with the Qt property names that show their texts.
class Button : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString toolTip MEMBER toolTip)
    Q_PROPERTY(QString windowTitle MEMBER windowTitle)
    Q_PROPERTY(int width MEMBER width)
    Q_PROPERTY(QStringList items MEMBER items)
public:
    using QObject::QObject;
    // These fields are the storage behind the MEMBER properties, so a value the translator writes
    // through the property system lands here, and the tests read it back directly.
    QString text, toolTip, windowTitle;
    // Starts at 10 so a rejected integer value can be seen to leave it alone: "4x" and "wide" both
    // expect 10 afterwards.
    int width = 10;
    // A string-list property, used to check how one text value is split into items.
    QStringList items;
};

// Has both title and windowTitle so the test can show which one a Caption entry fills: title is
// set, and windowTitle stays empty.
class GroupBox : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString windowTitle MEMBER windowTitle)
public:
    using QObject::QObject;
    QString title, windowTitle;
};

// Only windowTitle is exposed, and the tests expect "dlgWork.Caption" to land there.
class Window : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString windowTitle MEMBER windowTitle)
public:
    using QObject::QObject;
    QString windowTitle;
};

// Parents the new object so that the parent's destruction deletes it, and names it because path
// parts are matched against object names.
template <typename T> T* make(QObject* parent, const char* name) {
    auto* object = new T(parent);
    object->setObjectName(QLatin1String(name));
    return object;
}

// dlgWork { pPANEL { cmdStop, cmdOk }, gbOpcje { cmdStop (deeper duplicate) } }, fmAnaliza { Dict, cmdStop }
struct Tree {
    // Both roots are members, so everything created under them with make is deleted when the Tree
    // goes out of scope; the pointer fields below do not own anything.
    Window dlgWork;
    Window fmAnaliza;
    QObject* panel;
    Button* workStop;
    Button* workOk;
    GroupBox* group;
    Button* deepStop;
    Button* analizaStop;
    QObject* dict;
    // Every Tree starts from the same texts, so each test compares against known old values such
    // as "STOP" and "Z&amknij".
    Tree() {
        dlgWork.setObjectName(QStringLiteral("dlgWork"));
        dlgWork.windowTitle = QStringLiteral("Podgląd analizy słownikowej");
        fmAnaliza.setObjectName(QStringLiteral("fmAnaliza"));
        panel = make<QObject>(&dlgWork, "pPANEL");
        workStop = make<Button>(panel, "cmdStop");
        workStop->text = QStringLiteral("STOP");
        workOk = make<Button>(panel, "cmdOk");
        workOk->text = QStringLiteral("Z&amknij");
        group = make<GroupBox>(&dlgWork, "gbOpcje");
        // A second cmdStop sits three levels below gbOpcje, under "inner" and "inner2". The tests
        // expect "dlgWork.cmdStop" to reach the one under pPANEL and leave this deeper one as
        // "deep".
        deepStop = make<Button>(make<QObject>(make<QObject>(group, "inner"), "inner2"), "cmdStop");
        deepStop->text = QStringLiteral("deep");
        analizaStop = make<Button>(&fmAnaliza, "cmdStop");
        analizaStop->text = QStringLiteral("STOP");
        // Dict is a plain QObject whose Caption is a dynamic property, so a path ending in Caption
        // must also work where no declared property exists.
        dict = make<QObject>(&fmAnaliza, "Dict");
        dict->setProperty("Caption", QStringLiteral("Słownik: %s"));
    }
    // The first part of every path is matched against these two roots.
    QList<QObject*> roots() { return {&dlgWork, &fmAnaliza}; }
};

} // namespace

// One temporary folder serves all tests; each test uses its own file name, so no test reads
// another's file.
class LanguageTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

private slots:
    // Rows show that keys match regardless of letter case and that only [Messages] is searched:
    // NAME exists under [HEADER] yet yields the key. A "%s" in key and value passes through
    // untouched.
    void lookupMessage_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("polish text key")
            << QStringLiteral("Błąd schematu.") << QStringLiteral("Schema error.");
        QTest::newRow("symbolic key in other letter case")
            << QStringLiteral("DMYESCAPTION") << QStringLiteral("&Yes");
        QTest::newRow("missing key gives the key")
            << QStringLiteral("dmNoCaption") << QStringLiteral("dmNoCaption");
        QTest::newRow("key of another section") << QStringLiteral("NAME") << QStringLiteral("NAME");
        QTest::newRow("value with format marker")
            << QStringLiteral("%sW wierszu") << QStringLiteral("%sIn the line");
    }
    void lookupMessage() {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString path = file(QStringLiteral("en.lng"));
        writeCp1250(path, {QStringLiteral("[HEADER]"), QStringLiteral("NAME=English"),
                           QStringLiteral("[Messages]"), QStringLiteral("Błąd schematu.=Schema error."),
                           QStringLiteral("dmYesCaption=&Yes"), QStringLiteral("%sW wierszu=%sIn the line")});
        TLanguage lang;
        lang.setLanguageFile(path);
        // An unknown key returns the key itself, as "dmNoCaption" shows.
        QCOMPARE(lang.LookupMessage(key), expected);
    }

    // Lookup before any file is set, and after setting a path that does not exist, returns the key
    // unchanged.
    void missingFileGivesKeys() {
        TLanguage lang;
        QCOMPARE(lang.LookupMessage(QStringLiteral("Uwaga")), QStringLiteral("Uwaga"));
        lang.setLanguageFile(file(QStringLiteral("none.lng")));
        QCOMPARE(lang.LookupMessage(QStringLiteral("dmYesCaption")), QStringLiteral("dmYesCaption"));
    }

    void buttonCaptionsComeFromTheFile() {
        const QString path = file(QStringLiteral("buttons.lng"));
        writeCp1250(path, {QStringLiteral("[Messages]"), QStringLiteral("dmOkCaption=&Ok"),
                           QStringLiteral("dmNoCaption=&Nein")});
        TLanguage lang;
        const ButtonCaptions defaults = DefaultButtonCaptions();
        // Indices 3 and 7 of the built-in captions hold Polish texts; index 3 is then compared
        // against the file-based result.
        QCOMPARE(defaults[3], QStringLiteral("&Tak"));
        QCOMPARE(defaults[7], QStringLiteral("P&onów"));
        lang.setLanguageFile(path);
        const ButtonCaptions captions = lang.LookupButtonCaptions();
        QCOMPARE(captions[0], QStringLiteral("&Ok"));
        // The built-in "&Tak" is not used as a fallback once a file is set.
        QCOMPARE(captions[3], QStringLiteral("dmYesCaption")); // a file without the key shows the key
        QCOMPARE(captions[4], QStringLiteral("&Nein"));
    }

    // Lookups must notice a changed, removed or recreated file on their own, with no second call
    // to setLanguageFile.
    void changedFileIsReadAgain() {
        const QString path = file(QStringLiteral("changing.lng"));
        writeCp1250(path, {QStringLiteral("[Messages]"), QStringLiteral("Uwaga=Warning")});
        TLanguage lang;
        lang.setLanguageFile(path);
        QCOMPARE(lang.LookupMessage(QStringLiteral("Uwaga")), QStringLiteral("Warning"));

        // Same size, different text: only the modification time tells.
        writeCp1250(path, {QStringLiteral("[Messages]"), QStringLiteral("Uwaga=Achtung")});
        QFile f(path);
        // setFileTime needs an open file, hence the open. The five seconds ahead keep the new time
        // distinct even if both writes fell within one tick of the file system clock.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        f.close();
        QCOMPARE(lang.LookupMessage(QStringLiteral("Uwaga")), QStringLiteral("Achtung"));

        // While the file is gone, lookups fall back to the key.
        QVERIFY(QFile::remove(path));
        QCOMPARE(lang.LookupMessage(QStringLiteral("Uwaga")), QStringLiteral("Uwaga"));

        // A file that reappears at the same path is read again.
        writeCp1250(path, {QStringLiteral("[Messages]"), QStringLiteral("Uwaga=Attention!")});
        QCOMPARE(lang.LookupMessage(QStringLiteral("Uwaga")), QStringLiteral("Attention!"));
    }

    // Three spellings of one path: letter case and blanks around each dotted part must not matter.
    void translateChangesOnlyTheNamedProperty_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("as listed") << QStringLiteral("dlgWork.cmdStop.Caption");
        QTest::newRow("key in capitals") << QStringLiteral("DLGWORK.CMDSTOP.CAPTION");
        QTest::newRow("blanks around the parts") << QStringLiteral(" dlgWork . cmdStop . Caption ");
    }
    void translateChangesOnlyTheNamedProperty() {
        QFETCH(QString, key);
        const QString path = file(QStringLiteral("stop.lng"));
        // Only the outer blanks are trimmed for the file line, so in the third row the file key
        // and the Properties entry both keep the blanks between parts.
        writeCp1250(path, {QStringLiteral("[Translations]"), key.trimmed() + QStringLiteral("=Halt")});
        Tree tree;
        TLanguage lang;
        lang.setLanguageFile(path);
        // Translate visits only the paths listed here, looking each one up under [Translations].
        lang.Properties = {key};
        lang.Translate(tree.roots());
        // "Caption" on a Button lands in text. The deeper duplicate, the same name under the other
        // root, the sibling cmdOk and windowTitle all keep their values.
        QCOMPARE(tree.workStop->text, QStringLiteral("Halt"));
        QCOMPARE(tree.deepStop->text, QStringLiteral("deep"));
        QCOMPARE(tree.analizaStop->text, QStringLiteral("STOP"));
        QCOMPARE(tree.workOk->text, QStringLiteral("Z&amknij"));
        QCOMPARE(tree.workStop->windowTitle, QString());
    }

    void propertyNamesMapOntoQtProperties() {
        const QString path = file(QStringLiteral("map.lng"));
        writeCp1250(path,
                    {QStringLiteral("[Translations]"), QStringLiteral("dlgWork.Caption=Dictionary preview"),
                     QStringLiteral("dlgWork.gbOpcje.Caption=Options"),
                     QStringLiteral("dlgWork.cmdOk.Hint=Closes the window"),
                     QStringLiteral("fmAnaliza.Dict.Caption=Dictionary: %s"),
                     QStringLiteral("dlgWork.pPANEL.cmdOk.Caption=&Close")});
        Tree tree;
        TLanguage lang;
        lang.setLanguageFile(path);
        // The list mixes a null entry and a blank one with real paths; these must be passed over
        // without disturbing the others.
        lang.Properties = {QStringLiteral("dlgWork.Caption"),
                           QString(),
                           QStringLiteral("dlgWork.gbOpcje.Caption"),
                           QStringLiteral("   "),
                           QStringLiteral("dlgWork.cmdOk.Hint"),
                           QStringLiteral("fmAnaliza.Dict.Caption"),
                           QStringLiteral("dlgWork.pPANEL.cmdOk.Caption")};
        lang.Translate(tree.roots());
        QCOMPARE(tree.dlgWork.windowTitle, QStringLiteral("Dictionary preview"));
        QCOMPARE(tree.group->title, QStringLiteral("Options"));
        // On a GroupBox, Caption goes to title rather than windowTitle.
        QCOMPARE(tree.group->windowTitle, QString());
        // "dlgWork.cmdOk.Hint" skips the panel level and still reaches cmdOk, writing the toolTip.
        QCOMPARE(tree.workOk->toolTip, QStringLiteral("Closes the window"));
        QCOMPARE(tree.workOk->text, QStringLiteral("&Close")); // a path through the panel reaches it as well
        // The dynamic Caption property is overwritten, and the "%s" in the value is kept as text.
        QCOMPARE(tree.dict->property("Caption").toString(), QStringLiteral("Dictionary: %s"));
    }

    // The first three paths are broken: fmNone is no root, cmdNone is no object, and cmdStop has
    // no Colour. The rest are live but change nothing: the Caption value is empty, "wide" is no
    // integer, and Hint has no file entry.
    void unreachableOrEmptyChangesNothing() {
        const QString path = file(QStringLiteral("skip.lng"));
        writeCp1250(path,
                    {QStringLiteral("[Translations]"), QStringLiteral("fmNone.cmdStop.Caption=X"),
                     QStringLiteral("dlgWork.cmdNone.Caption=X"), QStringLiteral("dlgWork.cmdStop.Colour=X"),
                     QStringLiteral("dlgWork.cmdStop.Caption="), QStringLiteral("dlgWork.cmdOk.width=wide")});
        Tree tree;
        TLanguage lang;
        lang.setLanguageFile(path);
        lang.Properties = {
            QStringLiteral("fmNone.cmdStop.Caption"), QStringLiteral("dlgWork.cmdNone.Caption"),
            QStringLiteral("dlgWork.cmdStop.Colour"), QStringLiteral("dlgWork.cmdStop.Caption"),
            QStringLiteral("dlgWork.cmdOk.width"),    QStringLiteral("dlgWork.cmdOk.Hint")};
        // Translate returns the broken paths in the order they appear in Properties.
        const QStringList unresolved = lang.Translate(tree.roots());
        // Reported by whether the path is live, not by its value: an empty or unusable value is not a
        // broken path.
        const QStringList broken{QStringLiteral("fmNone.cmdStop.Caption"),
                                 QStringLiteral("dlgWork.cmdNone.Caption"),
                                 QStringLiteral("dlgWork.cmdStop.Colour")};
        QCOMPARE(unresolved, broken);
        // UnresolvedPaths reports the same list from the tree and paths alone, without reading the
        // file.
        QCOMPARE(UnresolvedPaths(tree.roots(), lang.Properties), broken);
        QCOMPARE(tree.workStop->text, QStringLiteral("STOP"));
        QCOMPARE(tree.analizaStop->text, QStringLiteral("STOP"));
        QCOMPARE(tree.workOk->width, 10);
        QCOMPARE(tree.workOk->toolTip, QString());
        // A missing property is not created as a dynamic one.
        QVERIFY(!tree.workStop->dynamicPropertyNames().contains("Colour"));
    }

    // With no file, Translate changes nothing and returns an empty list, yet still calls both
    // callbacks, "before" first.
    void missingFileTranslatesNothingButNotifies() {
        Tree tree;
        TLanguage lang;
        lang.setLanguageFile(file(QStringLiteral("absent.lng")));
        lang.Properties = {QStringLiteral("dlgWork.cmdStop.Caption")};
        QStringList calls;
        lang.OnBeforeTranslation = [&](TLanguage&) {
            calls << QStringLiteral("before");
        };
        lang.OnAfterTranslation = [&](TLanguage&) {
            calls << QStringLiteral("after");
        };
        QCOMPARE(lang.Translate(tree.roots()), QStringList());
        QCOMPARE(calls, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
        QCOMPARE(tree.workStop->text, QStringLiteral("STOP"));
    }

    // OnTranslate receives the target object, the last path part as written ("Caption", not the Qt
    // name "text") and the current value, and may edit newValue before it is stored: "Halt"
    // becomes "HALT".
    void onTranslateSeesOldValueAndMayChangeTheNew() {
        const QString path = file(QStringLiteral("event.lng"));
        writeCp1250(path, {QStringLiteral("[Translations]"), QStringLiteral("dlgWork.cmdStop.Caption=Halt")});
        Tree tree;
        TLanguage lang;
        lang.setLanguageFile(path);
        lang.Properties = {QStringLiteral("dlgWork.cmdStop.Caption")};
        QString seenOld;
        QObject* seenTarget = nullptr;
        QString seenName;
        lang.OnTranslate = [&](TLanguage&, QObject* target, const QString& name, const QString& oldValue,
                               QString& newValue) {
            seenTarget = target;
            seenName = name;
            seenOld = oldValue;
            newValue = newValue.toUpper();
        };
        lang.Translate(tree.roots());
        QCOMPARE(seenTarget, static_cast<QObject*>(tree.workStop));
        QCOMPARE(seenName, QStringLiteral("Caption"));
        QCOMPARE(seenOld, QStringLiteral("STOP"));
        QCOMPARE(tree.workStop->text, QStringLiteral("HALT"));
    }

    // Traces: " 42" is accepted despite the blank, and "4x" is refused, leaving width at 10.
    // Without a separator, "a, b" stays one item. A blank separator counts as a comma, so " a ,
    // ,b," yields a and b with blanks trimmed and empty pieces dropped. With "|", "x|y z" gives x
    // and "y z", keeping the inner blank.
    void valuesFitThePropertyKind_data() {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("integer") << QString() << QStringLiteral("width") << QStringLiteral(" 42")
                                 << QVariant(42);
        QTest::newRow("integer not a number")
            << QString() << QStringLiteral("width") << QStringLiteral("4x") << QVariant(10);
        QTest::newRow("list without separator")
            << QString() << QStringLiteral("items") << QStringLiteral("a, b")
            << QVariant(QStringList{QStringLiteral("a, b")});
        QTest::newRow("blank separator means comma")
            << QStringLiteral(" ") << QStringLiteral("items") << QStringLiteral(" a , ,b,")
            << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")});
        QTest::newRow("own separator")
            << QStringLiteral("|") << QStringLiteral("items") << QStringLiteral("x|y z")
            << QVariant(QStringList{QStringLiteral("x"), QStringLiteral("y z")});
    }
    void valuesFitThePropertyKind() {
        QFETCH(QString, separator);
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(QVariant, expected);
        Tree tree;
        TLanguage lang;
        // A null separator in the row means setSeparator is never called, so the default applies.
        if (!separator.isNull())
            lang.setSeparator(separator);
        // ApplyValue writes one value by path directly, with no language file involved.
        lang.ApplyValue(tree.roots(), QStringLiteral("dlgWork.cmdStop.") + property, value);
        // QObject::property takes a char name, hence the Latin-1 conversion.
        QCOMPARE(tree.workStop->property(property.toLatin1().constData()), expected);
    }

    // A blank AUTHOR becomes "?", absent VERSION and MAIL become "0.0" and "?", and the Czech
    // letters survive the Windows-1250 round trip.
    void headerDescription() {
        const QString path = file(QStringLiteral("header.lng"));
        writeCp1250(path, {QStringLiteral("[HEADER]"), QStringLiteral("NAME=Čeština"),
                           QStringLiteral("AUTHOR= "), QStringLiteral("COMMENTS=Překlad")});
        const TLang lang = ReadLanguageHeader(path);
        QCOMPARE(lang.Name, QStringLiteral("Čeština"));
        QCOMPARE(lang.Author, QStringLiteral("?"));
        QCOMPARE(lang.Version, QStringLiteral("0.0"));
        QCOMPARE(lang.Mail, QStringLiteral("?"));
        QCOMPARE(lang.Comments, QStringLiteral("Překlad"));
    }

    // Only regular files ending in .lng count as languages: readme.txt and a folder named
    // Folder.lng are left out, and names are reported without the extension.
    void languageListAndLookup() {
        QTemporaryDir program;
        QVERIFY(WriteAll(program.path() + QStringLiteral("/LanguageVT/Polish.lng"), "[HEADER]\r\n"));
        QVERIFY(WriteAll(program.path() + QStringLiteral("/LanguageVT/English.lng"), "[HEADER]\r\n"));
        QVERIFY(WriteAll(program.path() + QStringLiteral("/LanguageVT/readme.txt"), "x"));
        QVERIFY(QDir(program.path() + QStringLiteral("/LanguageVT")).mkdir(QStringLiteral("Folder.lng")));
        QStringList names = ListLanguages(program.path());
        // The listing order is not fixed, so it is sorted before comparing.
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("English"), QStringLiteral("Polish")}));
        // Finding by name ignores letter case, returning the file's real spelling "Polish.lng".
        QCOMPARE(FindLanguageFile(program.path(), QStringLiteral("polish")),
                 program.path() + QStringLiteral("/LanguageVT/Polish.lng"));
        QCOMPARE(FindLanguageFile(program.path(), QStringLiteral("Folder")), QString());
        // The start-up step opens the file by the lower-case name.
        QCOMPARE(LanguageFilePath(program.path(), QStringLiteral("english")),
                 program.path() + QStringLiteral("/LanguageVT/English.lng"));
        // For a language with no file, the path is still built from the name as given.
        QCOMPARE(LanguageFilePath(program.path(), QStringLiteral("German")),
                 program.path() + QStringLiteral("/LanguageVT/German.lng"));
        // A name containing a parent-folder step finds nothing, even though it would lead to an
        // existing file.
        QCOMPARE(FindLanguageFile(program.path(), QStringLiteral("../LanguageVT/Polish")), QString());
    }
};

// Returns a new instance owned by the caller.
QObject* createLanguageTest() {
    return new LanguageTest;
}

#include "test_language.moc"
