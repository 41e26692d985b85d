#include "core/util/encodings.h"
#include "core/util/encodings_tables.h"
#include "core/util/error.h"
#include "support/file_bytes.h"

#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace vantrel;

using vantrel::test::ReadAll;
using vantrel::test::WriteAll;

namespace {

QString Data(const char* name) {
    return QStringLiteral(UTIL_DATA "/") + QLatin1String(name);
}

// The text of the two fixture files (made with iconv from the same UTF-8 text).
const QStringList kPolishSubtitle = {
    QStringLiteral("1"),
    QStringLiteral("00:00:01,000 --> 00:00:03,500"),
    QStringLiteral("Zażółć gęślą jaźń."),
    QStringLiteral("ŻÓŁW Ąę"),
    QString(),
    QStringLiteral("2"),
    QStringLiteral("00:00:04,000 --> 00:00:06,000"),
    QStringLiteral("„Cudzysłów” – i… €"),
};

} // namespace

class TestEncodings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyByteRoundTrips();
    void tableMatchesReference();
    void polishCharacters_data();
    void polishCharacters();
    void unencodable_data();
    void unencodable();
    void detect_data();
    void detect();
    void splitLines_data();
    void splitLines();
    void decodeTextFile_data();
    void decodeTextFile();
    void readTextLinesInBlocks_data();
    void readTextLinesInBlocks();
    void readTextLinesStopsPastTheLimit();
    void encodeTextFile_data();
    void encodeTextFile();
    void byteOrderMarks_data();
    void byteOrderMarks();
    void fileRoundTrip_data();
    void fileRoundTrip();
    void readMissingFile();
    void lossyWriteRefused();
    void failedWriteKeepsOldFile();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
};

void TestEncodings::everyByteRoundTrips() {
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString text = DecodeWindows1250(all);
    QCOMPARE(text.size(), qsizetype(256));
    bool ok = false;
    QCOMPARE(EncodeWindows1250(text, &ok), all);
    QVERIFY(ok);
    QVERIFY(CanEncodeWindows1250(text));
    // The bytes the code page leaves unassigned stand for the control characters of the same number.
    for (const int b : {0x81, 0x83, 0x88, 0x90, 0x98})
        QCOMPARE(text.at(b).unicode(), char16_t(b));
}

void TestEncodings::tableMatchesReference() {
    // Reference: Python's cp1250 codec, with the five unassigned bytes as U+0081 etc.
    const QString reference = QString::fromUtf8(ReadAll(Data("cp1250-all-bytes.utf8")));
    QCOMPARE(reference.size(), qsizetype(256));
    QCOMPARE(detail::Windows1250TableInUse(), reference);
    QCOMPARE(detail::Windows1250BuiltInTable(), reference);
    if (!detail::Windows1250TableFromIcu())
        qWarning("this Qt has no usable windows-1250 converter; the built-in table is in use");
}

void TestEncodings::polishCharacters_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("byte");
    QTest::newRow("ą") << "ą" << 0xB9;
    QTest::newRow("Ą") << "Ą" << 0xA5;
    QTest::newRow("ś") << "ś" << 0x9C;
    QTest::newRow("Ś") << "Ś" << 0x8C;
    QTest::newRow("ź") << "ź" << 0x9F;
    QTest::newRow("Ż") << "Ż" << 0xAF;
    QTest::newRow("ł") << "ł" << 0xB3;
    QTest::newRow("euro") << "€" << 0x80;
    QTest::newRow("low double quote") << "„" << 0x84;
    QTest::newRow("right double quote") << "”" << 0x94;
    QTest::newRow("substitute control character") << "\x1A" << 0x1A;
}

void TestEncodings::polishCharacters() {
    QFETCH(QString, character);
    QFETCH(int, byte);
    bool ok = false;
    QCOMPARE(EncodeWindows1250(character, &ok), QByteArray(1, char(byte)));
    QVERIFY(ok);
    QCOMPARE(DecodeWindows1250(QByteArray(1, char(byte))), character);
}

void TestEncodings::unencodable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("CJK") << "a日b"
                         << QByteArray("a\x1A"
                                       "b");
    QTest::newRow("Cyrillic") << "Ж" << QByteArray("\x1A");
    QTest::newRow("pair of surrogates is one character") << "x\U0001F600y" << QByteArray("x\x1Ay");
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + "z" << QByteArray("\x1Az");
    QTest::newRow("lone low surrogate at the end") << "z" + QString(QChar(0xDE00)) << QByteArray("z\x1A");
}

void TestEncodings::unencodable() {
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    bool ok = true;
    QCOMPARE(EncodeWindows1250(text, &ok), expected);
    QVERIFY(!ok);
    QVERIFY(!CanEncodeWindows1250(text));
}

void TestEncodings::detect_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<bool>("bom");
    QTest::newRow("empty") << QByteArray() << false << false;
    QTest::newRow("ASCII only") << QByteArray("plain text\r\n") << false << false;
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << true << true;
    QTest::newRow("BOM before Windows-1250 bytes") << QByteArray("\xEF\xBB\xBF\xB9") << true << true;
    QTest::newRow("two-byte sequences") << QByteArray("za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87") << true << false;
    QTest::newRow("three-byte sequence") << QByteArray("\xE2\x80\x9E") << true << false;
    QTest::newRow("four-byte sequence") << QByteArray("\xF0\x9F\x98\x80") << true << false;
    QTest::newRow("Windows-1250 Polish") << QByteArray("za\xBF\xF3\xB3\xE6") << false << false;
    QTest::newRow("valid then invalid") << QByteArray("\xC5\xBC and \xB9") << false << false;
    QTest::newRow("overlong NUL") << QByteArray("\xC0\x80") << false << false;
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << false << false;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << false << false;
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false << false;
    QTest::newRow("cut off at the end") << QByteArray("za\xC5") << false << false;
    QTest::newRow("lone continuation byte") << QByteArray("a\x80") << false << false;
    QTest::newRow("partial BOM") << QByteArray("\xEF\xBB") << false << false;
}

void TestEncodings::detect() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QFETCH(bool, bom);
    bool hasBom = !bom;
    QCOMPARE(DetectTextEncoding(bytes, &hasBom) == TextEncoding::Utf8, utf8);
    QCOMPARE(hasBom, bom);
}

void TestEncodings::splitLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("no line end") << "a" << QStringList{"a"};
    QTest::newRow("final CR LF adds no line") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("final LF adds no line") << "a\nb\n" << QStringList{"a", "b"};
    QTest::newRow("final CR adds no line") << "a\rb\r" << QStringList{"a", "b"};
    QTest::newRow("mixed") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("LF CR is two line ends") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("blank lines kept") << "a\r\n\r\n\r\nb" << QStringList{"a", "", "", "b"};
    QTest::newRow("only a line end") << "\r\n" << QStringList{""};
    QTest::newRow("trailing blank line") << "a\r\n\r\n" << QStringList{"a", ""};
    QTest::newRow("CR CR LF") << "a\r\r\nb" << QStringList{"a", "", "b"};
}

void TestEncodings::splitLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitLines(text), lines);
}

void TestEncodings::decodeTextFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<bool>("bom");
    QTest::newRow("BOM is not text") << QByteArray("\xEF\xBB\xBFzo\xC5\x82w\r\n") << QStringList{"zołw"}
                                     << true << true;
    QTest::newRow("UTF-8 without BOM") << QByteArray("\xC5\xBC\nb") << QStringList{"ż", "b"} << true << false;
    QTest::newRow("Windows-1250") << QByteArray("\xAF\xF3\xB3w\rx") << QStringList{"Żółw", "x"} << false
                                  << false;
    QTest::newRow("second BOM is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx")
                                        << QStringList{QChar(0xFEFF) + QString("x")} << true << true;
    QTest::newRow("characters past U+FFFF")
        << QByteArray("\xF0\x9F\x98\x80!") << QStringList{"\U0001F600!"} << true << false;
    QTest::newRow("bad bytes after a BOM")
        << QByteArray("\xEF\xBB\xBF\xB9x\xC5") << QStringList{"\uFFFDx\uFFFD"} << true << true;
    QTest::newRow("NUL bytes kept") << QByteArray("a\0b", 3) << QStringList{QString("a") + QChar(0) + "b"}
                                    << false << false;
}

void TestEncodings::decodeTextFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(bool, utf8);
    QFETCH(bool, bom);
    const TextFileContent content = DecodeTextFile(bytes);
    QCOMPARE(content.lines, lines);
    QCOMPARE(content.encoding == TextEncoding::Utf8, utf8);
    QCOMPARE(content.bom, bom);
}

void TestEncodings::readTextLinesInBlocks_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray longLine = QByteArray(300, 'x') + "\xC5\xBC" + QByteArray(200, 'y');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one line end") << QByteArray("\n");
    QTest::newRow("CR LF pairs and lone ends") << QByteArray("a\r\nb\rc\nd\r\n\r\n\re\r");
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb");
    QTest::newRow("UTF-8 with BOM and stray bytes") << QByteArray("\xEF\xBB\xBF\xB9x\xC5\r\nzo\xC5\x82w\r\n");
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("UTF-8 past U+FFFF") << QByteArray("\xF0\x9F\x98\x80!\r\n\xE2\x80\x9E\xC5\xBC\r\n");
    QTest::newRow("UTF-8, then a byte that is not") << QByteArray("\xC5\xBC\r\nok\r\n\xB9\r\n");
    QTest::newRow("Windows-1250") << QByteArray("\xAF\xF3\xB3w\r\nx\r\n");
    QTest::newRow("sequence cut at the end") << QByteArray("ab\r\n\xE2\x80");
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE"
                                             "a\0\r\0\n\0b\0",
                                             10);
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0a\0\n\0b", 8);
    QTest::newRow("a line longer than a block") << longLine + "\r\n" + longLine;
    QByteArray many;
    for (int i = 0; i < 500; ++i)
        many += "00:00:0" + QByteArray::number(i % 10) + ":Linia \xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 " +
                QByteArray::number(i) + (i % 3 ? "\r\n" : "\n");
    QTest::newRow("500 UTF-8 lines") << many;
}

void TestEncodings::readTextLinesInBlocks() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QVERIFY(WriteAll(path, bytes));
    const TextFileContent whole = DecodeTextFile(bytes);
    // Small blocks put every line end, mark and multi-byte sequence across a block boundary somewhere.
    for (const qsizetype block :
         {qsizetype(4), qsizetype(5), qsizetype(7), qsizetype(64), kTextReadBlockBytes}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<TextFileContent> read = ReadTextLines(file, path, bytes.size(), block);
        QVERIFY(read);
        QCOMPARE(read->lines, whole.lines);
        QCOMPARE(read->encoding, whole.encoding);
        QCOMPARE(read->bom, whole.bom);
        QCOMPARE(read->invalidBytes, whole.invalidBytes);
    }
}

void TestEncodings::readTextLinesStopsPastTheLimit() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QVERIFY(WriteAll(path, QByteArray(1000, 'a') + "\r\n"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!ReadTextLines(file, path, 1001, 64));
    QVERIFY(file.seek(0));
    QCOMPARE(ReadTextLines(file, path, 1002, 64)->lines, QStringList{QString(1000, u'a')});
}

void TestEncodings::encodeTextFile_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("ok");
    QTest::newRow("no lines") << QStringList() << false << false << QByteArray() << true;
    QTest::newRow("no lines, BOM") << QStringList() << true << true << QByteArray("\xEF\xBB\xBF") << true;
    QTest::newRow("CR LF after each line")
        << QStringList{"a", "", "b"} << false << false << QByteArray("a\r\n\r\nb\r\n") << true;
    QTest::newRow("Windows-1250 has no BOM")
        << QStringList{"ą"} << false << true << QByteArray("\xB9\r\n") << true;
    QTest::newRow("UTF-8 with BOM") << QStringList{"ą"} << true << true
                                    << QByteArray("\xEF\xBB\xBF\xC4\x85\r\n") << true;
    QTest::newRow("Windows-1250 lossy")
        << QStringList{"ą", "日\U0001F600"} << false << false << QByteArray("\xB9\r\n??\r\n") << false;
    QTest::newRow("UTF-8 holds anything") << QStringList{"日\U0001F600"} << true << false
                                          << QByteArray("\xE6\x97\xA5\xF0\x9F\x98\x80\r\n") << true;
    QTest::newRow("UTF-8 cannot hold a lone surrogate")
        << QStringList{QString(QChar(0xD800))} << true << false << QByteArray("?\r\n") << false;
}

void TestEncodings::encodeTextFile() {
    QFETCH(QStringList, lines);
    QFETCH(bool, utf8);
    QFETCH(bool, bom);
    QFETCH(QByteArray, expected);
    QFETCH(bool, ok);
    bool reported = !ok;
    QCOMPARE(EncodeTextFile(lines, utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1250, bom, &reported),
             expected);
    QCOMPARE(reported, ok);
}

// All bytes of a literal, NUL bytes included.
template <size_t N> QByteArray Bytes(const char (&s)[N]) {
    return QByteArray(s, N - 1);
}

// Files that start with a byte-order mark: UTF-16 in either byte order and UTF-8 with stray bytes.
// Where roundTrip is set, writing the lines back gives the same bytes.
void TestEncodings::byteOrderMarks_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("invalid");
    QTest::addColumn<bool>("roundTrip");
    const int le = int(TextEncoding::Utf16LE), be = int(TextEncoding::Utf16BE);
    QTest::newRow("UTF-16 LE, CR LF") << Bytes("\xFF\xFE"
                                               "a\0\r\0\n\0\x7c\x01\r\0\n\0")
                                      << le << QStringList{"a", "ż"} << 0 << true;
    QTest::newRow("UTF-16 BE, a character past U+FFFF")
        << Bytes("\xFE\xFF\xD8\x3D\xDE\x00\0!\0\r\0\n") << be << QStringList{"\U0001F600!"} << 0 << true;
    QTest::newRow("UTF-16 LE, LF and CR line ends") << Bytes("\xFF\xFE"
                                                             "a\0\n\0b\0\r\0c\0")
                                                    << le << QStringList{"a", "b", "c"} << 0 << false;
    QTest::newRow("line-end bytes inside a character end no line")
        << Bytes("\xFF\xFE\x0A\x0D\r\0\n\0") << le << QStringList{QString(QChar(0x0D0A))} << 0 << true;
    QTest::newRow("unpaired surrogate kept")
        << Bytes("\xFF\xFE\x00\xD8\r\0\n\0") << le << QStringList{QString(QChar(0xD800))} << 0 << true;
    QTest::newRow("odd last byte") << Bytes("\xFF\xFE"
                                            "a\0b")
                                   << le << QStringList{"a\uFFFD"} << 1 << false;
    QTest::newRow("only the mark") << QByteArray("\xFE\xFF") << be << QStringList{} << 0 << true;
    QTest::newRow("UTF-8 with stray bytes")
        << QByteArray("\xEF\xBB\xBF\xB9x\xC5\r\n\xC4\x85\r\n") << int(TextEncoding::Utf8)
        << QStringList{"\uFFFDx\uFFFD", "ą"} << 2 << false;
}

void TestEncodings::byteOrderMarks() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QStringList, lines);
    QFETCH(int, invalid);
    QFETCH(bool, roundTrip);
    const TextFileContent content = DecodeTextFile(bytes);
    QCOMPARE(int(content.encoding), encoding);
    QVERIFY(content.bom);
    QCOMPARE(content.lines, lines);
    QCOMPARE(content.invalidBytes, invalid);
    if (roundTrip) {
        bool ok = false;
        QCOMPARE(EncodeTextFile(content.lines, content.encoding, true, &ok), bytes);
        QVERIFY(ok);
    }
}

void TestEncodings::fileRoundTrip_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<bool>("bom");
    QTest::newRow("UTF-8 with BOM") << Data("polish-utf8-bom.srt") << true << true;
    QTest::newRow("Windows-1250") << Data("polish-cp1250.srt") << false << false;
}

void TestEncodings::fileRoundTrip() {
    QFETCH(QString, fixture);
    QFETCH(bool, utf8);
    QFETCH(bool, bom);
    QString error;
    const std::optional<TextFileContent> content = ReadTextFile(fixture, &error);
    QVERIFY2(content, qPrintable(error));
    QCOMPARE(content->lines, kPolishSubtitle);
    QCOMPARE(content->encoding == TextEncoding::Utf8, utf8);
    QCOMPARE(content->bom, bom);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("copy.srt"));
    QVERIFY2(WriteTextFile(copy, content->lines, content->encoding, content->bom, &error), qPrintable(error));
    QCOMPARE(ReadAll(copy), ReadAll(fixture));
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"copy.srt"});
}

void TestEncodings::readMissingFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("missing.srt"));
    QString error;
    QVERIFY(!ReadTextFile(path, &error));
    QVERIFY(error.contains(path));
}

void TestEncodings::lossyWriteRefused() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("subtitle.txt"));
    QVERIFY(WriteAll(path, "old\r\n"));
    const QStringList lines{QStringLiteral("Żółw 日本")};
    QString error;
    QVERIFY(!WriteTextFile(path, lines, TextEncoding::Windows1250, false, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(ReadAll(path), QByteArray("old\r\n"));

    QVERIFY(WriteTextFile(path, lines, TextEncoding::Windows1250, false, &error, true));
    QCOMPARE(ReadAll(path), QByteArray("\xAF\xF3\xB3w ??\r\n"));
}

void TestEncodings::failedWriteKeepsOldFile() {
    // The write fails half-way: the file-size limit stops the temporary file at 4 KiB.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("subtitle.txt"));
    QVERIFY(WriteAll(path, "old\r\n"));
    const QStringList lines(2000, QStringLiteral("a line longer than a few bytes"));

    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 4096;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = WriteTextFile(path, lines, TextEncoding::Windows1250, false, &error);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    QVERIFY(error.contains(path));
    QCOMPARE(ReadAll(path), QByteArray("old\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"subtitle.txt"});
}

void TestEncodings::fullDiskKeepsOldFile_data() {
    QTest::addColumn<qint64>("leaveFree");
    QTest::addColumn<int>("lineCount");
    // A write smaller than Qt's buffer is only flushed at commit; a larger one fails part-way.
    QTest::newRow("nothing free, small file") << qint64(0) << 7;
    QTest::newRow("one page free, file of several pages") << qint64(4096) << 340;
}

void TestEncodings::fullDiskKeepsOldFile() {
    QFETCH(qint64, leaveFree);
    QFETCH(int, lineCount);
    testing::SmallDisk disk(256 * 1024);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.skipReason()));
    const QString path = disk.filePath(QStringLiteral("film.txt"));
    const QByteArray old = "00:00:01:the old text\r\n";
    QVERIFY(WriteAll(path, old));
    QVERIFY(disk.fill(leaveFree));
    const QStringList lines(lineCount, QStringLiteral("00:00:02:a new line of some thirty bytes"));

    QString error;
    QVERIFY(!WriteTextFile(path, lines, TextEncoding::Windows1250, false, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(ReadAll(path), old);
    QVERIFY_THROWS_EXCEPTION(FileError, SaveTextFile(path, lines, TextEncoding::Utf8, true));
    QCOMPARE(ReadAll(path), old);
    // No temporary file is left to eat the little room there is.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files), QStringList{"film.txt"});
}

QTEST_GUILESS_MAIN(TestEncodings)
#include "test_encodings.moc"
