/*
 * Tests IniFile, which loads a settings file into memory, answers string, integer and boolean
 * reads from it, and writes pending edits back through Flush or its destructor. The read tests
 * share one fixture in which each line probes a parsing rule. The edit rows each pair the bytes
 * before, an edit function and the exact bytes expected after flushing. Further tests check that
 * nothing is written when nothing changed, and that a failed write keeps both the old file and the
 * pending change.
 */
#include "core/util/ini_file.h"
#include "support/file_bytes.h"

#include "support/small_disk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace vantrel;

using IniEdit = std::function<void(IniFile&)>;
// Declaring the std::function type as a metatype lets it serve as a QTest data column, so each
// edit row carries its change as a lambda.
Q_DECLARE_METATYPE(IniEdit)

using vantrel::test::ReadAll;
using vantrel::test::WriteAll;

namespace {

// Each line probes one parsing rule: padding, quotes, empty and duplicate values, comments, lines
// without =, a key before any section, number formats, and a second Main section written with
// blanks and in lower case.
const QByteArray kReadFixture = "; settings\r\n"
                                "orphan=before any section\r\n"
                                "[Main]\r\n"
                                "  Name  =  Film  \r\n"
                                "Quoted=\"  spaced  \"\r\n"
                                "Single='x'\r\n"
                                "Half=\"open\r\n"
                                "Empty=\r\n"
                                ";Commented=1\r\n"
                                "no equals sign\r\n"
                                "Dup=first\r\n"
                                "dup=second\r\n"
                                "Eq=a=b\r\n"
                                "Polish=Żółw\r\n"
                                "[Numbers]\r\n"
                                "plain=12\r\n"
                                "negative=-7\r\n"
                                "plus=+3\r\n"
                                "trailing=12abc\r\n"
                                "letters=abc\r\n"
                                "empty=\r\n"
                                "hex=0x1F\r\n"
                                "capitals=0XfF\r\n"
                                "allBits=0xFFFFFFFF\r\n"
                                "noHexDigits=0x\r\n"
                                "huge=99999999999\r\n"
                                "lowest=-2147483648\r\n"
                                "spaced= 42 \r\n"
                                "[ main ]\r\n"
                                "Name=duplicate section\r\n"
                                "Extra=1\r\n";

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void listing();
    void edit_data();
    void edit();
    void unchangedValueWritesNothing();
    void destructorWrites();
    void missingFileIsEmpty();
    void flushFailure();
    void fullDiskKeepsOldFile();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
};

// Qt Test calls init before every test function and every data row, so each gets a new temporary
// folder; replacing dir_ deletes the previous one.
void TestIniFile::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    path_ = dir_->filePath(QStringLiteral("settings.ini"));
}

void TestIniFile::readString_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks trimmed") << "Main"
                                    << "Name"
                                    << "Film";
    // Section and key names match without regard to letter case.
    QTest::newRow("names ignore letter case") << "MAIN"
                                              << "nAmE"
                                              << "Film";
    QTest::newRow("double quotes removed") << "Main"
                                           << "Quoted"
                                           << "  spaced  ";
    QTest::newRow("single quotes removed") << "Main"
                                           << "Single"
                                           << "x";
    // Quotes come off only when the value both starts and ends with one; a lone opening quote
    // stays in the value.
    QTest::newRow("unmatched quote stays") << "Main"
                                           << "Half"
                                           << "\"open";
    // An empty value still counts as present, so the default is not returned and ValueExists is
    // true.
    QTest::newRow("empty value is not the default") << "Main"
                                                    << "Empty"
                                                    << "";
    QTest::newRow("value holding =") << "Main"
                                     << "Eq"
                                     << "a=b";
    QTest::newRow("Windows-1250 letters") << "Main"
                                          << "Polish"
                                          << "Żółw";
    // dup=second is never read; the first spelling of a repeated key within the section wins.
    QTest::newRow("first duplicate key wins") << "Main"
                                              << "DUP"
                                              << "first";
    QTest::newRow("comment is not a key") << "Main"
                                          << ";Commented"
                                          << "<default>";
    QTest::newRow("line without = is not a key") << "Main"
                                                 << "no equals sign"
                                                 << "<default>";
    // orphan sits above the first header and cannot be reached, even with an empty section name.
    QTest::newRow("key before any section is not read") << ""
                                                        << "orphan"
                                                        << "<default>";
    // [ main ] matches Main once trimmed and case-folded, but only the first Main section is
    // searched, so Extra stays invisible.
    QTest::newRow("later duplicate section is hidden") << "Main"
                                                       << "Extra"
                                                       << "<default>";
    QTest::newRow("missing section") << "Other"
                                     << "Name"
                                     << "<default>";
    QTest::newRow("missing key") << "Main"
                                 << "Missing"
                                 << "<default>";
}

void TestIniFile::readString() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Settings files are Windows-1250.
    QByteArray bytes = kReadFixture;
    // The fixture is UTF-8 in source, so the Polish word is swapped for its Windows-1250 bytes
    // before the file is written.
    bytes.replace("Żółw", "\xAF\xF3\xB3w");
    QVERIFY(WriteAll(path_, bytes));
    const IniFile ini(path_);
    QCOMPARE(ini.ReadString(section, key, QStringLiteral("<default>")), expected);
    // ValueExists must agree with ReadString: it is true exactly for rows where a real value, even
    // an empty one, came back.
    QCOMPARE(ini.ValueExists(section, key), expected != QLatin1String("<default>"));
}

void TestIniFile::readInteger_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "plain" << 12;
    QTest::newRow("negative") << "negative" << -7;
    QTest::newRow("plus sign") << "plus" << 3;
    // Only leading digits count, so 12abc reads 12, while text with no leading number gives the
    // default.
    QTest::newRow("leading digits count") << "trailing" << 12;
    QTest::newRow("letters give the default") << "letters" << -99;
    QTest::newRow("empty gives the default") << "empty" << -99;
    QTest::newRow("hexadecimal") << "hex" << 31;
    QTest::newRow("hexadecimal in capitals") << "capitals" << 255;
    // 0xFFFFFFFF sets all 32 bits and comes back as -1 instead of failing as too large, whereas
    // the decimal 99999999999 does exceed int and gives the default.
    QTest::newRow("all 32 bits") << "allBits" << -1;
    QTest::newRow("0x without digits is 0") << "noHexDigits" << 0;
    QTest::newRow("too large gives the default") << "huge" << -99;
    // -2147483648 is the lowest int and must parse without overflowing.
    QTest::newRow("lowest int") << "lowest" << std::numeric_limits<int>::min();
    QTest::newRow("blanks trimmed") << "spaced" << 42;
    QTest::newRow("missing") << "missing" << -99;
}

void TestIniFile::readInteger() {
    QFETCH(QString, key);
    QFETCH(int, expected);
    QVERIFY(WriteAll(path_, kReadFixture));
    const IniFile ini(path_);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Numbers"), key, -99), expected);
}

void TestIniFile::readBool_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    QTest::newRow("non-zero is true") << "plain" << false << true;
    // noHexDigits reads as 0, so it is false even against a true default.
    QTest::newRow("0x is false") << "noHexDigits" << true << false;
    QTest::newRow("letters give the default (true)") << "letters" << true << true;
    QTest::newRow("letters give the default (false)") << "letters" << false << false;
    QTest::newRow("missing gives the default") << "missing" << true << true;
}

void TestIniFile::readBool() {
    QFETCH(QString, key);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    QVERIFY(WriteAll(path_, kReadFixture));
    const IniFile ini(path_);
    QCOMPARE(ini.ReadBool(QStringLiteral("Numbers"), key, defaultValue), expected);
}

void TestIniFile::listing() {
    QVERIFY(WriteAll(path_, kReadFixture));
    const IniFile ini(path_);
    // The later [ main ] header adds no second entry, and each name keeps the spelling of its
    // first header.
    QCOMPARE(ini.ReadSections(), (QStringList{"Main", "Numbers"}));
    // Keys come in file order; the second dup, the comment and the line without = are left out.
    QCOMPARE(ini.ReadSection(QStringLiteral("main")),
             (QStringList{"Name", "Quoted", "Single", "Half", "Empty", "Dup", "Eq", "Polish"}));
    QCOMPARE(ini.ReadSection(QStringLiteral("Other")), QStringList());
    QVERIFY(ini.SectionExists(QStringLiteral("NUMBERS")));
    QVERIFY(!ini.SectionExists(QStringLiteral("Other")));
    // Reading alone never marks the file dirty.
    QVERIFY(!ini.isDirty());
}

void TestIniFile::edit_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<IniEdit>("edit");
    QTest::addColumn<QByteArray>("after");

    // Only the written line is rebuilt, as key=value with no blanks. The ; after the value was
    // part of it, and every other line, indentation included, is kept byte for byte.
    QTest::newRow("value replaced, other lines kept")
        << QByteArray("; top\r\n[A]\r\nx = 1 ; not a comment\r\n  y=2\r\n")
        << IniEdit([](IniFile& i) { i.WriteString("A", "x", "5"); })
        << QByteArray("; top\r\n[A]\r\nx=5\r\n  y=2\r\n");
    QTest::newRow("existing key keeps its spelling")
        << QByteArray("[Sec]\r\nKey=1\r\n") << IniEdit([](IniFile& i) { i.WriteString("sec", "KEY", "2"); })
        << QByteArray("[Sec]\r\nKey=2\r\n");
    // A new key goes right after the section's last key, so the blank lines that separate sections
    // stay below it.
    QTest::newRow("new key after the last key, before blank lines")
        << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n")
        << IniEdit([](IniFile& i) { i.WriteInteger("A", "z", 3); })
        << QByteArray("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
    QTest::newRow("new key in a section without keys")
        << QByteArray("[A]\r\n\r\n[B]\r\n") << IniEdit([](IniFile& i) { i.WriteBool("A", "on", true); })
        << QByteArray("[A]\r\non=1\r\n\r\n[B]\r\n");
    // A new section is appended after one blank line, unless the file already ends in one or is
    // empty.
    QTest::newRow("new section at the end after a blank line")
        << QByteArray("[A]\r\nx=1\r\n") << IniEdit([](IniFile& i) { i.WriteBool("New", "off", false); })
        << QByteArray("[A]\r\nx=1\r\n\r\n[New]\r\noff=0\r\n");
    QTest::newRow("new section after an existing blank line")
        << QByteArray("[A]\r\nx=1\r\n\r\n") << IniEdit([](IniFile& i) { i.WriteString("New", "k", "v"); })
        << QByteArray("[A]\r\nx=1\r\n\r\n[New]\r\nk=v\r\n");
    QTest::newRow("new section in an empty file")
        << QByteArray() << IniEdit([](IniFile& i) { i.WriteString("New", "k", "v"); })
        << QByteArray("[New]\r\nk=v\r\n");
    // Rewriting turns LF line ends into CRLF and adds the missing final line end.
    QTest::newRow("LF file without a final line end")
        << QByteArray("[A]\nx=1") << IniEdit([](IniFile& i) { i.WriteString("A", "y", "2"); })
        << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
    QTest::newRow("first of duplicate sections is written")
        << QByteArray("[A]\r\nx=1\r\n[a]\r\nx=2\r\n")
        << IniEdit([](IniFile& i) { i.WriteString("A", "x", "9"); })
        << QByteArray("[A]\r\nx=9\r\n[a]\r\nx=2\r\n");
    // Erasing and deleting act on every match, whereas writing touches only the first of duplicate
    // sections.
    QTest::newRow("erase section removes every copy of it")
        << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n")
        << IniEdit([](IniFile& i) { i.EraseSection("A"); }) << QByteArray("[B]\r\ny=2\r\n");
    QTest::newRow("delete key, duplicates too")
        << QByteArray("[A]\r\nx=1\r\ny=2\r\nX=3\r\n[B]\r\nx=4\r\n")
        << IniEdit([](IniFile& i) { i.DeleteKey("a", "x"); }) << QByteArray("[A]\r\ny=2\r\n[B]\r\nx=4\r\n");
    // Each CR and each LF in a value becomes a space, so CRLF gives two spaces, and the text can
    // never start a new line such as a [B] header.
    QTest::newRow("line break in a value cannot add a section")
        << QByteArray("[A]\r\n") << IniEdit([](IniFile& i) { i.WriteString("A", "x", "1\r\n[B]\ny=2"); })
        << QByteArray("[A]\r\nx=1  [B] y=2\r\n");
    QTest::newRow("Windows-1250 file stays Windows-1250")
        << QByteArray("[A]\r\nk=\xB9\r\n") << IniEdit([](IniFile& i) { i.WriteString("A", "n", "żółw"); })
        << QByteArray("[A]\r\nk=\xB9\r\nn=\xBF\xF3\xB3w\r\n");
    QTest::newRow("UTF-8 file with BOM stays so")
        << QByteArray("\xEF\xBB\xBF[A]\r\n") << IniEdit([](IniFile& i) { i.WriteString("A", "n", "ą"); })
        << QByteArray("\xEF\xBB\xBF[A]\r\nn=\xC4\x85\r\n");
    // When a new value holds a character Windows-1250 cannot encode, the whole file is rewritten
    // as UTF-8 with a BOM, existing bytes included.
    QTest::newRow("character Windows-1250 lacks turns the file to UTF-8")
        << QByteArray("[A]\r\nk=\xB9\r\n") << IniEdit([](IniFile& i) { i.WriteString("A", "n", "日"); })
        << QByteArray("\xEF\xBB\xBF[A]\r\nk=\xC4\x85\r\nn=\xE6\x97\xA5\r\n");
}

void TestIniFile::edit() {
    QFETCH(QByteArray, before);
    QFETCH(IniEdit, edit);
    QFETCH(QByteArray, after);
    QVERIFY(WriteAll(path_, before));
    {
        IniFile ini(path_);
        edit(ini);
        QVERIFY(ini.isDirty());
        QString error;
        QVERIFY2(ini.Flush(&error), qPrintable(error));
        QVERIFY(!ini.isDirty());
    }
    QCOMPARE(ReadAll(path_), after);
}

void TestIniFile::unchangedValueWritesNothing() {
    QVERIFY(WriteAll(path_, "[A]\nx=1"));
    IniFile ini(path_);
    // Writing the value the key already holds, under names in other letter case, and removing
    // items that do not exist leave the object clean.
    ini.WriteString(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("1"));
    ini.EraseSection(QStringLiteral("Missing"));
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("missing"));
    QVERIFY(!ini.isDirty());
    QVERIFY(ini.Flush());
    // The file keeps its LF line end and lacks a final line end, which proves it was not
    // rewritten.
    QCOMPARE(ReadAll(path_), QByteArray("[A]\nx=1"));
}

void TestIniFile::destructorWrites() {
    {
        IniFile ini(path_);
        ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
        // The new value can be read at once from memory, before anything reaches the disk.
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("x"), QString()), QStringLiteral("1"));
    }
    // Flush is never called here; the destructor writes the pending change and creates the file.
    QCOMPARE(ReadAll(path_), QByteArray("[A]\r\nx=1\r\n"));
}

void TestIniFile::missingFileIsEmpty() {
    IniFile ini(path_);
    QCOMPARE(ini.path(), path_);
    QCOMPARE(ini.ReadSections(), QStringList());
    QCOMPARE(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("x"), 7), 7);
    QVERIFY(ini.Flush());
    QVERIFY(!QFile::exists(path_)); // nothing to write, nothing created
}

void TestIniFile::flushFailure() {
    // The parent folder does not exist, so writing the file must fail.
    const QString path = dir_->filePath(QStringLiteral("no-such-folder/settings.ini"));
    IniFile ini(path);
    ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    QString error;
    QVERIFY(!ini.Flush(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(ini.isDirty()); // the change is still pending
}

void TestIniFile::fullDiskKeepsOldFile() {
    // A 64 KiB disk is used where one can be mounted. The old file is written before fill, so only
    // the rewrite meets the full disk.
    testing::SmallDisk disk(64 * 1024);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.skipReason()));
    const QString path = disk.filePath(QStringLiteral("Vantrel.ini"));
    const QByteArray old = "[Options]\r\nLang=Polish\r\n";
    QVERIFY(WriteAll(path, old));
    QVERIFY(disk.fill());
    IniFile ini(path);
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("Lang"), QStringLiteral("English"));
    QString error;
    QVERIFY(!ini.Flush(&error));
    // The error message must name the file that could not be written.
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY(ini.isDirty());
    // The failed write left the previous contents in place, byte for byte.
    QCOMPARE(ReadAll(path), old);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_ini_file.moc"
