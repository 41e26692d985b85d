/*
 * Checks the shipped language files in data/LanguageVT against the program and against each other.
 * lookupKeysIn uses a regular expression to find LookupMessage calls whose whole argument is one
 * string literal, optionally wrapped in a Qt string constructor, and unescapes that literal.
 * scanSourceTree runs it over the .cpp and .h files under core, ui and apps. requiredKeys adds
 * keys from the button caption, spelling dialog and wait text tables and from kShownTexts. The
 * tests then require both files to define every such key, the English file to contain no Polish
 * letters and to cover each engine error, and both files to be stored as Windows-1250 with CRLF
 * line ends.
 */
#include "core/config/language.h"
#include "core/pairing/renaming.h"
#include "core/platform/safe_file.h"
#include "core/subtitle/subtitle_convert.h"
#include "core/subtitle/subtitle_document.h"
#include "core/subtitle/subtitle_numbers.h"
#include "core/util/encodings.h"
#include "core/util/ini_file.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <cerrno>

using namespace vantrel;

namespace {

// A macro given at compile time holds the source tree root, so the shipped files are read from the
// sources rather than from a build copy.
const QString kSourceDir = QStringLiteral(VANTREL_SOURCE_DIR);
QString shippedFile(const char* name) {
    return kSourceDir + QStringLiteral("/data/LanguageVT/") + QLatin1String(name);
}

QString unescape(const QString& literal) {
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const QChar c = literal.at(i);
        if (c != QLatin1Char('\\') || i + 1 == literal.size()) {
            out += c;
            continue;
        }
        const QChar next = literal.at(++i);
        switch (next.unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        default:
            out += next;
            break;
        }
    }
    return out;
}

// Keys of message lookups written with one literal argument, as LookupMessage("Uwaga") or
// lang.LookupMessage(QStringLiteral("Uwaga")). A literal that is only part of the argument is not a key.
QStringList lookupKeysIn(const QString& source) {
    // The leading word boundary keeps MyLookupMessage out. Group 1 is the optional wrapper name,
    // and an optional u8 or u prefix may come before the quote. Group 2 is the literal body, which
    // allows escaped characters but no raw newline or bare quote. Group 3 is a second closing
    // parenthesis.
    static const QRegularExpression call(QStringLiteral(
        "\\bLookupMessage\\s*\\(\\s*(?:(QStringLiteral|QString::fromUtf8|QLatin1String|QLatin1StringView|"
        "QString)\\s*\\(\\s*)?(?:u8|u)?\"((?:[^\"\\\\\\n]|\\\\.)*)\"\\s*\\)(\\s*\\))?"));
    QStringList keys;
    QRegularExpressionMatchIterator it = call.globalMatch(source);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // For a wrapped literal the first ")" after it closes the wrapper, so group 3 must hold
        // the call's own ")". In QStringLiteral("a") + b it is absent and the match is dropped. An
        // unwrapped "c" + d never matches, because a ")" must follow the literal.
        const bool wrapped = !m.captured(1).isEmpty();
        if (wrapped && m.captured(3).isEmpty())
            continue; // the wrapped literal is followed by more of the argument
        keys.append(unescape(m.captured(2)));
    }
    return keys;
}

// Pairs a key with where it came from, a source path or a table name, so a failure message can
// point at its origin.
struct Found {
    QString key;
    QString where;
};

QList<Found> scanSourceTree() {
    QList<Found> found;
    // The tests folder is not scanned, so the sample calls written in this file's own test rows
    // add no keys.
    for (const char* top : {"core", "ui", "apps"}) {
        QDirIterator it(kSourceDir + QLatin1Char('/') + QLatin1String(top),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // A file that cannot be opened is skipped without failing the test.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QString& key : lookupKeysIn(QString::fromUtf8(file.readAll())))
                found.append({key, path.mid(kSourceDir.size() + 1)});
        }
    }
    return found;
}

// Texts the program shows through the message lookup, also before the code that shows them exists.
const char* const kShownTexts[] = {
    "Wytnij",
    "Wyszukaj",
    "Podaj tekst:",
    "%sW powyższym wierszu wykryto znak I (duże i). Zamienić na l (małe L)?",
    "Uwaga",
    "Plik został zmieniony. Zapisać?",
    "Pytanie",
    "Analiza pliku z napisami:",
    "dla wszystkich napisów",
    "od zaznaczonego do końca",
    "od początku do zaznaczonego",
    "Nieznany format lub 7 z pierwszych 10 lini nie spełnia wymogów znanych formatów.",
    "Zapis czasowy.",
    "Zapis ramkowy.",
    "Zapis nieznany.",
    "Podaj nową nazwę pliku:",
    "Jesteś pewien, że chcesz usunąć linię?",
    "Liczba linii przekroczy 3. Kontynuować?",
    "Brak możliwości zapisu. Uruchom program z innego nośnika lub zmień prawa dostępu!",
    "Uszkodzone klucze rejestru!",
    "Błąd schematu.",
    "Błąd",
    "Błąd ładowania biblioteki SubTitle.dll",
    "Ściąganie napisów",
    "Nastąpiło wznowienie operacji dodawania filmów.",
    "Informacja",
    "Moduł wspomagający ściąganie napisów",
    "Zakończono dodawanie filmu.",
    "Trwa edycja napisów. Wznowienie nastąpi po zakończeniu bieżącej operacji.",
    "Nieznany błąd zapisu.",
    "Zamknąć program by przeprowadzić uaktualnienie?",
};

// The result may repeat a key that is looked up in several places; each repeat keeps its own
// origin.
QList<Found> requiredKeys() {
    QList<Found> keys = scanSourceTree();
    for (const ButtonCaptionKey& entry : kButtonCaptionKeys)
        keys.append({QLatin1String(entry.key), QStringLiteral("button captions")});
    for (const char* key : kSpellerDialogKeys)
        keys.append({QLatin1String(key), QStringLiteral("spelling dialog")});
    keys.append({QLatin1String(kWaitKey), QStringLiteral("wait text")});
    for (const char* text : kShownTexts)
        keys.append({QString::fromUtf8(text), QStringLiteral("shown texts")});
    return keys;
}

bool hasPolishLetters(const QString& text) {
    // Holds only the letters specific to Polish, so English text with none of them passes.
    static const QRegularExpression polish(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
    return text.contains(polish);
}

} // namespace

class LanguageFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Rows trace each rule of the scanner: wrappers and member calls count, escaped quotes are
    // unescaped, partial or variable arguments give nothing, two calls give two keys, and a longer
    // function name is ignored.
    void scannerFindsLiteralKeys_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("plain literal")
            << QStringLiteral("x = LookupMessage(\"Uwaga\");") << QStringList{"Uwaga"};
        QTest::newRow("wrapped, member call")
            << QStringLiteral("lang->LookupMessage( QStringLiteral(\"Błąd\") )") << QStringList{"Błąd"};
        QTest::newRow("escaped quote")
            << QStringLiteral("LookupMessage(u\"a \\\"b\\\"\")") << QStringList{"a \"b\""};
        QTest::newRow("literal that is only part of the argument")
            << QStringLiteral("LookupMessage(QStringLiteral(\"a\") + b); LookupMessage(\"c\" + d)")
            << QStringList();
        QTest::newRow("variable argument") << QStringLiteral("LookupMessage(key)") << QStringList();
        QTest::newRow("two calls") << QStringLiteral(
                                          "LookupMessage(\"a\"), LookupMessage(QLatin1String(\"b\"))")
                                   << QStringList{"a", "b"};
        QTest::newRow("other function") << QStringLiteral("MyLookupMessage(\"a\")") << QStringList();
    }
    void scannerFindsLiteralKeys() {
        QFETCH(QString, source);
        QFETCH(QStringList, keys);
        QCOMPARE(lookupKeysIn(source), keys);
    }

    void bothFilesDefineEveryKeyTheProgramLooksUp_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("Polish") << shippedFile("Polish.lng");
        QTest::newRow("English") << shippedFile("English.lng");
    }
    void bothFilesDefineEveryKeyTheProgramLooksUp() {
        QFETCH(QString, file);
        // Fails here first if a shipped file is absent, so the failure is not mistaken for a long
        // list of missing keys.
        QVERIFY(QFile::exists(file));
        const IniFile ini(file);
        QStringList missing;
        for (const Found& found : requiredKeys()) {
            if (!ini.ValueExists(QStringLiteral("Messages"), found.key))
                missing.append(found.key + QStringLiteral(" (") + found.where + QLatin1Char(')'));
        }
        // The same key from the same origin would otherwise be listed once per call site.
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("\n"))));
    }

    // Runs over the same two shipped files.
    void bothFilesTranslateEveryEditorProperty_data() { bothFilesDefineEveryKeyTheProgramLooksUp_data(); }
    void bothFilesTranslateEveryEditorProperty() {
        QFETCH(QString, file);
        const IniFile ini(file);
        for (const QString& path : EditorTranslatedProperties()) {
            // Empty entries in the property list are skipped; a value of only blanks counts as
            // untranslated.
            if (path.isEmpty())
                continue;
            QVERIFY2(!ini.ReadString(QStringLiteral("Translations"), path, QString()).trimmed().isEmpty(),
                     qPrintable(path));
        }
    }

    // The Polish file must repeat the built-in default captions exactly, so choosing it changes no
    // button text.
    void polishButtonCaptionsAreTheBuiltInOnes() {
        const IniFile ini(shippedFile("Polish.lng"));
        for (const ButtonCaptionKey& entry : kButtonCaptionKeys)
            QCOMPARE(ini.ReadString(QStringLiteral("Messages"), QLatin1String(entry.key), QString()),
                     QString::fromUtf8(entry.defaultCaption));
    }

    // Catches an entry copied over from the Polish file and left untranslated.
    void englishFileIsEnglish() {
        const IniFile ini(shippedFile("English.lng"));
        for (const QString& section :
             {QStringLiteral("Messages"), QStringLiteral("Translations"), QStringLiteral("HEADER")}) {
            for (const QString& key : ini.ReadSection(section)) {
                const QString value = ini.ReadString(section, key, QString());
                QVERIFY2(!hasPolishLetters(value), qPrintable(key + QLatin1Char('=') + value));
            }
        }
        TLanguage lang;
        lang.setLanguageFile(shippedFile("English.lng"));
        // Reading through TLanguage must decode the file so that a Polish key matches: the same
        // check done with the real reader rather than IniFile.
        QCOMPARE(lang.LookupMessage(QStringLiteral("Błąd schematu.")), QStringLiteral("Schema error."));
        QCOMPARE(lang.LookupMessage(QStringLiteral("dmYesCaption")), QStringLiteral("&Yes"));
    }

    // The engines' errors are keyed by their Polish text and shown through the language file, in the
    // window and by vantrel-cli: the English file translates every one of them.
    void englishTranslatesEveryEngineError() {
        const IniFile ini(shippedFile("English.lng"));
        // These messages are keyed by their Polish text, so each needs its own entry under
        // [Messages] in the English file.
        const QStringList keys{kCannotWriteFile,      kWriteNotRegularFile,        kWriteHardLinked,
                               kCannotReadFile,       kReadNotRegularFile,         kWriteOwnerNotKept,
                               kTextNotEncodable,     kSubtitleFileTooLarge,       kNotAnIntegerMessage,
                               kNotATimeMessage,      kOutOfRangeMessage,          kNotAFrameRateMessage,
                               kConversionRowMessage, kConversionRowInFileMessage, kRenameFolderBusy,
                               kWriteLinkRefused,     kWriteForeignLink,           kCauseNoSpace,
                               kCauseReadOnly,        kCauseNoPermission,          kCauseTooLarge,
                               kCauseNoFolder};
        QStringList missing;
        for (const QString& key : keys) {
            if (!ini.ValueExists(QStringLiteral("Messages"), key))
                missing.append(key);
        }
        // The reasons given with a file error, one per kind of failure the system reports.
        for (const int error :
             {ENOENT, EACCES, EROFS, ENOSPC, EISDIR, ENAMETOOLONG, EMFILE, EBUSY, EIO, EXDEV}) {
            const QString key = FileFailure(error).key();
            if (!ini.ValueExists(QStringLiteral("Messages"), key))
                missing.append(key);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }

    void filesAreWindows1250() {
        for (const char* name : {"Polish.lng", "English.lng"}) {
            QFile file(shippedFile(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // The detector must name Windows-1250, and the CRLF check catches a file resaved with
            // bare LF line ends.
            QCOMPARE(DetectTextEncoding(bytes), TextEncoding::Windows1250);
            QVERIFY(bytes.contains("\r\n"));
        }
        QFile polish(shippedFile("Polish.lng"));
        QVERIFY(polish.open(QIODevice::ReadOnly));
        // Compares raw bytes of a known Polish key rather than decoded text, so a file stored in
        // another encoding fails here even if detection were fooled.
        QVERIFY(polish.readAll().contains("B\xb3\xb9"
                                          "d schematu."));
    }
};

// Returns a new instance owned by the caller.
QObject* createLanguageFilesTest() {
    return new LanguageFilesTest;
}

#include "test_language_files.moc"
