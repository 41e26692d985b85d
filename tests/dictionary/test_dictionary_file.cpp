/*
 * Tests the dictionary document and the store built on it. The document side checks four things:
 * the exact bytes the writer produces, how tolerantly hand-edited files are read, that malformed
 * input is refused without touching the loaded document, and that a file's declaration, comments,
 * encoding and unrelated elements survive a rewrite. A DictionaryFile must first get content from
 * resetToTemplate, loadBytes, load or CreateDictionaryFile. After that its lists can be read or
 * stored, and the result is taken with toBytes or save. The store side checks what startUp reports
 * for missing, malformed, list-less, unwritable and full-disk cases, and when the Store calls
 * actually write the file.
 */
#include "core/dictionary/dictionary_file.h"
#include "core/dictionary/dictionary_store.h"
#include "dictionary_test_files.h"
#include "support/file_bytes.h"

#include "core/util/encodings.h"
#include "support/small_disk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using namespace vantrel;

namespace {

using dictionary_test::Dictionary;
using vantrel::test::ReadAll;
using vantrel::test::WriteAll;

// The same text in Windows-1250 bytes.
QByteArray Windows1250Of(const QByteArray& utf8) {
    // Decodes the UTF-8 literal to QString and encodes that text again, so fixtures can be written
    // once in UTF-8 and also used in their Windows-1250 form.
    return EncodeWindows1250(QString::fromUtf8(utf8));
}

// The exact bytes written for a new dictionary whose two lists are empty. They use CR LF line ends
// and two spaces per nesting level, and each empty list is written as a self-closing element.
const QByteArray kEmptySaved = "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>\r\n"
                               "<Vantrel>\r\n"
                               "  <FileName>\r\n"
                               "    <DICT_KEYWORDS>\r\n"
                               "      <CUT/>\r\n"
                               "      <REPLACE/>\r\n"
                               "    </DICT_KEYWORDS>\r\n"
                               "  </FileName>\r\n"
                               "</Vantrel>\r\n";

} // namespace

// Document-level tests come first, then the tests of DictionaryStore, which ties one folder's file
// to the cut and replace list models for a run.
class TestDictionaryFile : public QObject {
    Q_OBJECT

private slots:
    // resetToTemplate gives the document its list elements, and those are required before storing.
    // A cut phrase with an empty replacement is written with only a Find attribute, while a
    // replace phrase gets both Find and New.
    void writerLayoutWithOnePhraseEach() {
        DictionaryFile doc;
        doc.resetToTemplate();
        doc.storeCutList({{QStringLiteral("www."), {}}});
        doc.storeReplaceList({{QStringLiteral("kota"), QStringLiteral("psa")}});
        const QByteArray expected = "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>\r\n"
                                    "<Vantrel>\r\n"
                                    "  <FileName>\r\n"
                                    "    <DICT_KEYWORDS>\r\n"
                                    "      <CUT>\r\n"
                                    "        <Item Find=\"www.\"/>\r\n"
                                    "      </CUT>\r\n"
                                    "      <REPLACE>\r\n"
                                    "        <Item Find=\"kota\" New=\"psa\"/>\r\n"
                                    "      </REPLACE>\r\n"
                                    "    </DICT_KEYWORDS>\r\n"
                                    "  </FileName>\r\n"
                                    "</Vantrel>\r\n";
        QCOMPARE(doc.toBytes(), expected);
    }

    // The template is indented differently from the writer's layout (the root sits at two spaces,
    // CUT at eight). Splitting it on LF gives twelve pieces: each of the first eleven keeps its
    // CR, and the last is empty because the final line ends with CR LF.
    void templateIsElevenIndentedLines() {
        const QByteArray t = DictionaryFile::templateBytes();
        const QList<QByteArray> lines = t.split('\n');
        QCOMPARE(lines.size(), 12); // eleven lines, each ended by CR LF
        QVERIFY(lines.last().isEmpty());
        QCOMPARE(lines[1], QByteArray("  <Vantrel>\r"));
        QCOMPARE(lines[4], QByteArray("        <CUT>\r"));
        QCOMPARE(lines[10], QByteArray("  </Vantrel>\r"));
    }

    // CreateDictionaryFile writes the empty layout to disk and leaves the document loaded with
    // both list elements present and empty.
    void createWritesWriterLayout() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantrel.xml"));
        DictionaryFile doc;
        CreateDictionaryFile(doc, path);
        QCOMPARE(ReadAll(path), kEmptySaved);
        QVERIFY(doc.hasListElements());
        QCOMPARE(doc.readCutList().size(), 0);
        QCOMPARE(doc.readReplaceList().size(), 0);
    }

    // Each row holds a whole file and what the reader must take from it. Replace pairs are
    // flattened to find, new, find, new, so that one QStringList column can hold them.
    void readsExistingFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("cut");
        QTest::addColumn<QStringList>("replace"); // find, new, find, new ...

        // The reader takes a quoted value as raw text. Unescaped &, < and > inside quotes do not
        // break parsing, and entity text is not decoded (the next row reads "&amp;&lt;"
        // literally).
        QTest::newRow("unescaped ampersand and angle brackets")
            << Dictionary("        <Item Find=\"a & b <i> c > d\"/>",
                          "        <Item Find=\"<b>\" New=\"&\"/>")
            << QStringList{"a & b <i> c > d"} << QStringList{"<b>", "&"};
        QTest::newRow("entities in double quotes stay as written")
            << Dictionary("        <Item Find=\"&amp;&lt;\"/>", "") << QStringList{"&amp;&lt;"}
            << QStringList{};
        // The attributes are used by position, not by name. The first one is the search phrase and
        // the second the replacement, so New="psa" Find="kota" reads as find "psa", new "kota".
        QTest::newRow("attributes taken by position")
            << Dictionary("", "        <Item New=\"psa\" Find=\"kota\"/>") << QStringList{}
            << QStringList{"psa", "kota"};
        QTest::newRow("other attribute names")
            << Dictionary("        <Item X=\"one\" Y=\"ignored\"/>", "        <Entry A=\"x\" B=\"y\"/>")
            << QStringList{"one"} << QStringList{"x", "y"};
        QTest::newRow("file order kept")
            << Dictionary("<Item Find=\"1\"/><Item Find=\"2\"/><Item Find=\"3\"/>", "")
            << QStringList{"1", "2", "3"} << QStringList{};
        // Under the iso-8859-2 declaration the bytes are read as Windows-1250. The following rows
        // show that a UTF-8 declaration and a UTF-8 BOM each switch the reader to UTF-8.
        QTest::newRow("Windows-1250 bytes") << Dictionary("<Item Find=\"\xB9\xEA\xB3\xF3\xBF\x9F\"/>", "")
                                            << QStringList{QString::fromUtf8("ąęłóżź")} << QStringList{};
        QTest::newRow("UTF-8 without BOM, declared UTF-8")
            << QByteArray(Dictionary("<Item Find=\"\xC5\xBC\xC3\xB3\xC5\x82w\"/>", "")
                              .replace("iso-8859-2", "UTF-8"))
            << QStringList{QString::fromUtf8("żółw")} << QStringList{};
        QTest::newRow("hand-edited UTF-8 with BOM")
            << QByteArray("\xEF\xBB\xBF" + Dictionary("<Item Find=\"\xC5\x82\"/>", ""))
            << QStringList{QString::fromUtf8("ł")} << QStringList{};
        // A quote followed by more value text does not end the value, so an older file with bare
        // quotes inside a phrase still loads with those quotes kept.
        QTest::newRow("older file with a bare quote inside a value")
            << Dictionary("<Item Find=\"say \"hi\"\"/>", "") << QStringList{"say \"hi\""} << QStringList{};
        QTest::newRow("spaces around the phrase kept")
            << Dictionary("<Item Find=\"  ala \"/>", "<Item Find=\" a\" New=\"b \"/>")
            << QStringList{"  ala "} << QStringList{" a", "b "};
        // An element with no attributes reads as an empty phrase, and a replace item with only one
        // attribute gets an empty replacement.
        QTest::newRow("missing second attribute reads empty")
            << Dictionary("<Item/>", "<Item Find=\"x\"/>") << QStringList{""} << QStringList{"x", ""};
        QTest::newRow("template layout") << DictionaryFile::templateBytes() << QStringList{} << QStringList{};
        QTest::newRow("comments and LF line ends")
            << QByteArray(
                   "<?xml version=\"1.0\"?>\n<!-- mine -->\n<Vantrel><FileName><DICT_KEYWORDS>"
                   "<CUT><!-- c --><Item Find=\"x\"/></CUT><REPLACE/></DICT_KEYWORDS></FileName></Vantrel>\n")
            << QStringList{"x"} << QStringList{};
        // Values longer than 250 characters are cut to their first 250. Here 300 x characters come
        // back as 250.
        QTest::newRow("300 characters cut to 250")
            << Dictionary("<Item Find=\"" + QByteArray(300, 'x') + "\"/>", "")
            << QStringList{QString(250, u'x')} << QStringList{};
    }

    // Loads the row's bytes, flattens both lists the same way as the data columns, and compares
    // them. On failure it prints the parser's error.
    void readsExistingFiles() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, cut);
        QFETCH(QStringList, replace);
        DictionaryFile doc;
        const DictionaryFile::LoadResult r = doc.loadBytes(file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QStringList gotCut, gotReplace;
        for (const Phrase& p : doc.readCutList())
            gotCut << p.find;
        for (const Phrase& p : doc.readReplaceList())
            gotReplace << p.find << p.replacement;
        QCOMPARE(gotCut, cut);
        QCOMPARE(gotReplace, replace);
    }

    // Every row here must make loadBytes fail. The cases cover structural errors, stray content
    // around the root, nesting deeper than kMaxXmlDepth, and non-text bytes.
    void malformedFilesAreRefused_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("only a declaration") << QByteArray("<?xml version=\"1.0\"?>\r\n");
        QTest::newRow("unclosed root") << QByteArray("<Vantrel><FileName></FileName>");
        QTest::newRow("wrong closing tag") << QByteArray("<Vantrel><CUT></REPLACE></Vantrel>");
        QTest::newRow("unquoted value") << QByteArray("<Vantrel><Item Find=x/></Vantrel>");
        QTest::newRow("unterminated value") << QByteArray("<Vantrel><Item Find=\"x/></Vantrel>");
        QTest::newRow("two roots") << QByteArray("<a/><b/>");
        QTest::newRow("text after root") << QByteArray("<a/>junk");
        QTest::newRow("unclosed comment") << QByteArray("<a><!-- </a>");
        // Five more opening tags than kMaxXmlDepth allows, so the depth limit is reached before
        // the missing closing tags would matter.
        QTest::newRow("too deep") << QByteArray(QByteArray("<a>").repeated(kMaxXmlDepth + 5));
        // The explicit length of 6 keeps the leading zero byte, which would otherwise end the
        // literal at once.
        QTest::newRow("binary") << QByteArray("\x00\x01<\xff\xfe>", 6);
    }

    // The document is given template content first, so the test can show that a failed load keeps
    // it. Every refusal must also report a position whose text starts with "line ".
    void malformedFilesAreRefused() {
        QFETCH(QByteArray, file);
        DictionaryFile doc;
        doc.resetToTemplate();
        const QByteArray before = doc.toBytes();
        const DictionaryFile::LoadResult r = doc.loadBytes(file);
        QVERIFY(!r.ok);
        QVERIFY(r.error.startsWith(QStringLiteral("line ")));
        QCOMPARE(doc.toBytes(), before); // a failed load leaves the document as it was
    }

    // Opening a FIFO for reading with no writer can wait indefinitely. The test expects load to
    // return a failure, and the message must name the path.
    void loadRefusesAPipe() {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("Vantrel.xml"));
        // mkfifo returns 0 on success and creates the named pipe with mode 0644 at the
        // dictionary's path.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        DictionaryFile doc;
        const DictionaryFile::LoadResult r = doc.load(pipe);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(pipe), qPrintable(r.error));
    }

    // A file lacking REPLACE still parses, but hasListElements is false. Reading the cut list and
    // storing the replace list then both throw DictionaryStructureError, so access to either list
    // needs both elements.
    void missingListElementsThrow() {
        DictionaryFile doc;
        QVERIFY(doc.loadBytes("<Vantrel><FileName><DICT_KEYWORDS><CUT/></DICT_KEYWORDS></FileName></Vantrel>")
                    .ok);
        QVERIFY(!doc.hasListElements());
        QVERIFY_THROWS_EXCEPTION(DictionaryStructureError, doc.readCutList());
        QVERIFY_THROWS_EXCEPTION(DictionaryStructureError, doc.storeReplaceList({}));
    }

    // Each phrase stresses writing and reading back. The rows cover markup characters, both quote
    // kinds, text that looks like entities, characters Windows-1250 cannot hold, an inner U+FEFF,
    // outer spaces, the empty string, and a quote followed by "/>" that could pass for an
    // element's end.
    void roundTrip_data() {
        QTest::addColumn<QString>("phrase");
        QTest::newRow("plain") << QStringLiteral("Napisy: ktoś");
        QTest::newRow("markup characters") << QStringLiteral("<i> & </i> a>b");
        QTest::newRow("double quote") << QStringLiteral("rzekł \"tak\"");
        QTest::newRow("both quotes and entity text") << QStringLiteral("it's \"&amp;\" &lt; '");
        QTest::newRow("ends in a quote") << QStringLiteral("x\"");
        QTest::newRow("character Windows-1250 lacks") << QStringLiteral("日本 \U0001F600 ß");
        QTest::newRow("zero-width no-break space") << QStringLiteral("a\uFEFFb");
        QTest::newRow("outer spaces") << QStringLiteral("  a  ");
        QTest::newRow("empty") << QString();
        QTest::newRow("slash and angle after quote") << QStringLiteral("a\"/>b");
    }

    // Storing and saving the phrase, then loading it into a new document, must give equal lists.
    // Saving that loaded document again must produce the same bytes, so load and save are stable
    // on the program's own output.
    void roundTrip() {
        QFETCH(QString, phrase);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantrel.xml"));
        DictionaryFile doc;
        doc.resetToTemplate();
        // A second item follows the tricky phrase, so a value that ran past its closing quote
        // would show up as a lost or changed "next".
        const PhraseList cut{{phrase, {}}, {QStringLiteral("next"), {}}};
        // The replacement is the phrase repeated twice. For the empty row both find and
        // replacement are empty.
        const PhraseList replace{{phrase, phrase + phrase}, {QStringLiteral("a"), QStringLiteral("b")}};
        doc.storeCutList(cut);
        doc.storeReplaceList(replace);
        doc.save(path);

        DictionaryFile again;
        const DictionaryFile::LoadResult r = again.load(path);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(again.readCutList(), cut);
        QCOMPARE(again.readReplaceList(), replace);
        // And the saved file is a fixed point of load and save.
        again.save(path);
        QCOMPARE(again.toBytes(), doc.toBytes());
    }

    // Loading and storing the lists unchanged gives back the file's own bytes: its declaration, its
    // comments and its encoding (a declaration naming UTF-8 is believed only when the bytes are UTF-8).
    void savedAsLoaded_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("phrase");
        // Comments sit before the root, inside CUT across two lines, after the lists and after the
        // root. Each must come back byte for byte.
        const QByteArray body = "<!-- s\xC5\x82ownik -->\r\n"
                                "<Vantrel>\r\n"
                                "  <FileName>\r\n"
                                "    <DICT_KEYWORDS>\r\n"
                                "      <CUT>\r\n"
                                "        <!-- reklamy\r\n             i stopki -->\r\n"
                                "        <Item Find=\"\xC5\xBC\xC3\xB3\xC5\x82w\"/>\r\n"
                                "      </CUT>\r\n"
                                "      <REPLACE>\r\n"
                                "        <Item Find=\"kot\" New=\"pies\"/>\r\n"
                                "      </REPLACE>\r\n"
                                "      <!-- po listach -->\r\n"
                                "    </DICT_KEYWORDS>\r\n"
                                "  </FileName>\r\n"
                                "</Vantrel>\r\n"
                                "<!-- koniec -->\r\n";
        const QString turtle = QString::fromUtf8("żółw");
        QTest::newRow("UTF-8 declared, no BOM")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + body << turtle;
        QTest::newRow("UTF-8 with BOM, declaration in other quotes")
            << "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n" + body << turtle;
        QTest::newRow("Windows-1250 declared iso-8859-2")
            << Windows1250Of("<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>\r\n" + body) << turtle;
        QTest::newRow("Windows-1250 bytes under a UTF-8 declaration")
            << Windows1250Of("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + body) << turtle;
    }
    // Storing the lists exactly as they were read must rewrite nothing visible. Here the CUT
    // comment already stands ahead of the item, which is where stored lists place comments.
    void savedAsLoaded() {
        QFETCH(QByteArray, file);
        QFETCH(QString, phrase);
        DictionaryFile doc;
        const DictionaryFile::LoadResult r = doc.loadBytes(file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(doc.readCutList(), (PhraseList{{phrase, {}}}));
        doc.storeCutList(doc.readCutList());
        doc.storeReplaceList(doc.readReplaceList());
        QCOMPARE(doc.toBytes(), file);
    }

    // A file without a declaration gets the program's one in front of its own prolog.
    void declarationAddedWhenMissing() {
        // The declaration is put in front of the file's own leading comment, and the LF line ends
        // come out as CR LF.
        DictionaryFile doc;
        QVERIFY(doc.loadBytes("<!-- mine -->\n<Vantrel><FileName><DICT_KEYWORDS><CUT/><REPLACE/>"
                              "</DICT_KEYWORDS></FileName></Vantrel>")
                    .ok);
        QVERIFY(doc.toBytes().startsWith(QByteArray(kXmlDeclaration) + "\r\n<!-- mine -->\r\n<Vantrel>\r\n"));
    }

    // A UTF-8 file holds any phrase as written; comments among a list's items stay, ahead of the items
    // that are written anew from the list.
    void utf8FileKeepsAnyCharacterAndListComments() {
        // Once the lists are stored, the comments that were between items stay inside CUT but move
        // ahead of all items. Characters outside Windows-1250 are written as raw UTF-8 bytes,
        // because the file declares UTF-8.
        DictionaryFile doc;
        QVERIFY(doc.loadBytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Vantrel><FileName><DICT_KEYWORDS>"
                              "<CUT><Item Find=\"a\"/><!-- one --><Item Find=\"b\"/><!-- two --></CUT>"
                              "<REPLACE/></DICT_KEYWORDS></FileName></Vantrel>")
                    .ok);
        // The new list drops "a", keeps "b" and puts a new phrase first. That shows the items are
        // written from the stored list and not merged with the file's old ones.
        doc.storeCutList({{QStringLiteral("日本 \U0001F600"), {}}, {QStringLiteral("b"), {}}});
        const QByteArray bytes = doc.toBytes();
        QVERIFY2(bytes.contains("      <CUT>\r\n"
                                "        <!-- one -->\r\n"
                                "        <!-- two -->\r\n"
                                "        <Item Find=\"\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\"/>\r\n"
                                "        <Item Find=\"b\"/>\r\n"
                                "      </CUT>\r\n"),
                 bytes.constData());
        DictionaryFile again;
        QVERIFY(again.loadBytes(bytes).ok);
        QCOMPARE(again.readCutList(), doc.readCutList());
    }

    // Only CUT is written anew in the writer's layout. The root and FileName attributes, the
    // untouched self-closing REPLACE, the unknown EXTRA, Other and Tail elements, and the
    // unescaped & in Tail's attribute all come out unchanged.
    void storingKeepsTheRestOfTheDocument() {
        const QByteArray file =
            "<?xml version=\"1.0\"?>\r\n<Vantrel version=\"7\">\r\n  <FileName a=\"1\">\r\n"
            "    <DICT_KEYWORDS>\r\n      <CUT><Item Find=\"old\"/></CUT>\r\n"
            "      <REPLACE/>\r\n      <EXTRA k=\"v\">note</EXTRA>\r\n    </DICT_KEYWORDS>\r\n"
            "    <Other/>\r\n  </FileName>\r\n  <Tail x=\"&\"/>\r\n</Vantrel>\r\n";
        DictionaryFile doc;
        QVERIFY(doc.loadBytes(file).ok);
        doc.storeCutList({{QStringLiteral("new"), {}}});
        const QByteArray expected = "<?xml version=\"1.0\"?>\r\n"
                                    "<Vantrel version=\"7\">\r\n"
                                    "  <FileName a=\"1\">\r\n"
                                    "    <DICT_KEYWORDS>\r\n"
                                    "      <CUT>\r\n"
                                    "        <Item Find=\"new\"/>\r\n"
                                    "      </CUT>\r\n"
                                    "      <REPLACE/>\r\n"
                                    "      <EXTRA k=\"v\">note</EXTRA>\r\n"
                                    "    </DICT_KEYWORDS>\r\n"
                                    "    <Other/>\r\n"
                                    "  </FileName>\r\n"
                                    "  <Tail x=\"&\"/>\r\n"
                                    "</Vantrel>\r\n";
        QCOMPARE(doc.toBytes(), expected);
    }

    // --- the dictionary of one run ---

    void startUpCreatesMissingFile() {
        // With no file in the folder, startUp creates one holding kEmptySaved and reports Created,
        // and the lists start empty.
        QTemporaryDir dir;
        DictionaryStore store;
        const auto r = store.startUp(dir.path());
        QCOMPARE(r.status, DictionaryStore::StartupStatus::Created);
        QVERIFY(store.isAvailable());
        QCOMPARE(store.cutList()->rowCount(), 0);
        QCOMPARE(ReadAll(dir.filePath("Vantrel.xml")), kEmptySaved);

        store.cutList()->insertBeforeCurrent({QStringLiteral("reklama"), {}});
        // The expected file uses the Dictionary helper's layout, where an empty REPLACE body is an
        // open and close pair around a blank line. The writer emits <REPLACE/> for an empty list,
        // so the helper's output is adjusted to match.
        store.StoreCutList(true);
        QCOMPARE(ReadAll(dir.filePath("Vantrel.xml")),
                 Dictionary("        <Item Find=\"reklama\"/>", "")
                     .replace("<REPLACE>\r\n\r\n      </REPLACE>", "<REPLACE/>"));
    }

    // An existing file is reported as Loaded, with items in file order. A save with no change,
    // followed by a fresh store, gives the same lists.
    void startUpLoadsInFileOrder() {
        QTemporaryDir dir;
        QVERIFY(WriteAll(dir.filePath("Vantrel.xml"),
                         Dictionary("<Item Find=\"1\"/><Item Find=\"2\"/>", "<Item Find=\"a\" New=\"b\"/>")));
        DictionaryStore store;
        QCOMPARE(store.startUp(dir.path()).status, DictionaryStore::StartupStatus::Loaded);
        QCOMPARE(store.cutList()->phrases(), (PhraseList{{"1", {}}, {"2", {}}}));
        QCOMPARE(store.replaceList()->phrases(), (PhraseList{{"a", "b"}}));
        // Saving without a change gives the same lists in the same order.
        store.StoreDictionary(true);
        DictionaryStore again;
        QCOMPARE(again.startUp(dir.path()).status, DictionaryStore::StartupStatus::Loaded);
        QCOMPARE(again.cutList()->phrases(), store.cutList()->phrases());
        QCOMPARE(again.replaceList()->phrases(), store.replaceList()->phrases());
    }

    // A file that does not parse is reported as SchemaError, with its message key and the folder
    // in native separators. The store stays usable with empty lists. No Store call rewrites the
    // file or makes a .bak until a list changes; after that the broken bytes go to .bak and the
    // new file loads cleanly.
    void malformedFileIsKeptUntilAListChanges() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Vantrel.xml");
        const QByteArray broken = "<Vantrel><FileName><DICT_KEYWORDS><CUT><Item Find=\"x\"></CUT>";
        QVERIFY(WriteAll(path, broken));
        DictionaryStore store;
        const auto r = store.startUp(dir.path());
        QCOMPARE(r.status, DictionaryStore::StartupStatus::SchemaError);
        QCOMPARE(r.messageKey, QStringLiteral("Błąd schematu."));
        QCOMPARE(r.messageArgument, QDir::toNativeSeparators(dir.path()));
        QVERIFY(store.isAvailable());
        QCOMPARE(store.cutList()->rowCount(), 0);

        store.StoreDictionary(true);
        store.StoreCutList(true);
        store.StoreReplaceList(true);
        QCOMPARE(ReadAll(path), broken);
        QVERIFY(!QFile::exists(path + ".bak"));

        store.replaceList()->insertBeforeCurrent({"a", "b"});
        store.StoreDictionary(true);
        QCOMPARE(ReadAll(path + ".bak"), broken);
        DictionaryStore again;
        QCOMPARE(again.startUp(dir.path()).status, DictionaryStore::StartupStatus::Loaded);
        QCOMPARE(again.replaceList()->phrases(), (PhraseList{{"a", "b"}}));
    }

    // A file that parses but has no lists makes the store Unavailable. Inserting returns -1, and
    // saving leaves the file's bytes alone.
    void documentWithoutListsLeavesListsClosed() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Vantrel.xml");
        const QByteArray file = "<Vantrel><FileName/></Vantrel>";
        QVERIFY(WriteAll(path, file));
        DictionaryStore store;
        QCOMPARE(store.startUp(dir.path()).status, DictionaryStore::StartupStatus::Unavailable);
        QVERIFY(!store.isAvailable());
        QCOMPARE(store.cutList()->insertBeforeCurrent({"x", {}}), -1);
        store.StoreDictionary(true);
        QCOMPARE(ReadAll(path), file);
    }

    // StoreDictionary(false) writes nothing, and the file still holds the empty layout. The same
    // edit is written by the later StoreDictionary(true).
    void editsReachTheFileAtProgramClose() {
        QTemporaryDir dir;
        DictionaryStore store;
        store.startUp(dir.path());
        store.cutList()->insertBeforeCurrent({"x", {}});
        store.StoreDictionary(false); // program folder not writable: nothing saved
        QCOMPARE(ReadAll(dir.filePath("Vantrel.xml")), kEmptySaved);
        store.StoreDictionary(true);
        DictionaryStore again;
        again.startUp(dir.path());
        QCOMPARE(again.cutList()->phrases(), (PhraseList{{"x", {}}}));
    }

    // The folder is made read-only. If this user can still create a file in it (for example with
    // elevated rights), the test is skipped. startUp still reports Created with a non-empty detail
    // and gives usable lists. StoreCutList throws Error, while StoreDictionary does not let the
    // error out.
    void unwritableFolderStillGivesLists() {
        QTemporaryDir dir;
        const QString sub = dir.filePath("ro");
        QVERIFY(QDir().mkdir(sub));
        QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFile f(sub + "/probe"); f.open(QIODevice::WriteOnly))
            QSKIP("this user can write into read-only folders");
        DictionaryStore store;
        const auto r = store.startUp(sub);
        QCOMPARE(r.status, DictionaryStore::StartupStatus::Created);
        QVERIFY(!r.detail.isEmpty());
        QVERIFY(store.isAvailable());
        store.cutList()->insertBeforeCurrent({"x", {}});
        QVERIFY_THROWS_EXCEPTION(Error, store.StoreCutList(true));
        store.StoreDictionary(true); // swallowed
        QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // On a 64 KiB volume filled to capacity, save must throw an Error whose message names the
    // path, and the file must keep its old bytes.
    void fullDiskKeepsOldFile() {
        testing::SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.skipReason()));
        const QString path = disk.filePath("Vantrel.xml");
        const QByteArray old = Dictionary("        <Item Find=\"stary\"/>", "");
        QVERIFY(WriteAll(path, old));
        QVERIFY(disk.fill());
        DictionaryFile file;
        QVERIFY(file.load(path).ok);
        file.storeCutList({{"nowy", {}}, {"drugi", {}}});
        try {
            file.save(path);
            QFAIL("saving onto a full disk reported success");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
        QCOMPARE(ReadAll(path), old);
    }
};

// Hands a new test object to the runner, which takes ownership through the unique_ptr.
std::unique_ptr<QObject> MakeDictionaryFileTest() {
    return std::make_unique<TestDictionaryFile>();
}

#include "test_dictionary_file.moc"
