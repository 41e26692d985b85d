#include "core/util/error.h"
#include "core/util/file_names.h"
#include "core/util/text_utils.h"

#include <QTest>

using namespace vantrel;

class TestTextUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deleteSpaces_data();
    void deleteSpaces();
    void charFunctions_data();
    void charFunctions();
    void padLeft_data();
    void padLeft();
    void replaceAll_data();
    void replaceAll();
    void replaceTextAll_data();
    void replaceTextAll();
    void fileNames_data();
    void fileNames();
    void fileNameParts_data();
    void fileNameParts();
    void cleanFileName_data();
    void cleanFileName();
    void binary_data();
    void binary();
    void binToInt_data();
    void binToInt();
    void hexToInt_data();
    void hexToInt();
    void hexToBin_data();
    void hexToBin();
    void badHex_data();
    void badHex();
    void hexWidth();
    void reverseHexBytes_data();
    void reverseHexBytes();
    void strToFloatComma_data();
    void strToFloatComma();
    void badFloat_data();
    void badFloat();
    void secondsToHMS_data();
    void secondsToHMS();
    void hmsToSeconds_data();
    void hmsToSeconds();
};

void TestTextUtils::deleteSpaces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces around and inside") << " a b "
                                              << "ab";
    QTest::newRow("only spaces give the empty text") << "   "
                                                     << "";
    QTest::newRow("tabs and no-break spaces stay") << "a\tb\u00A0c"
                                                   << "a\tb\u00A0c";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextUtils::deleteSpaces() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(DeleteSpaces(text), expected);
}

void TestTextUtils::charFunctions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("c");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("replacedByHash");
    QTest::newRow("last character counts") << "a|b|" << QChar('|') << 2 << "ab"
                                           << "a#b#";
    QTest::newRow("absent") << "abc" << QChar('|') << 0 << "abc"
                            << "abc";
    QTest::newRow("letter case matters") << "aAa" << QChar('a') << 2 << "A"
                                         << "#A#";
    QTest::newRow("Polish letter") << "żółż" << QChar(u'ż') << 2 << "ół"
                                   << "#ół#";
}

void TestTextUtils::charFunctions() {
    QFETCH(QString, text);
    QFETCH(QChar, c);
    QFETCH(int, count);
    QFETCH(QString, deleted);
    QFETCH(QString, replacedByHash);
    QCOMPARE(CountChar(text, c), count);
    QCOMPARE(DeleteChar(text, c), deleted);
    QCOMPARE(ReplaceChar(text, c, QChar('#')), replacedByHash);
    // NthCharPos agrees with the count: the last occurrence is found, one more is not.
    QCOMPARE(NthCharPos(text, c, count + 1), -1);
    if (count > 0)
        QCOMPARE(text.at(NthCharPos(text, c, count) - 1), c);
}

void TestTextUtils::padLeft_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded") << "7" << 3 << "007";
    QTest::newRow("longer stays") << "1234" << 3 << "1234";
    QTest::newRow("exact stays") << "123" << 3 << "123";
    QTest::newRow("empty") << "" << 2 << "00";
    QTest::newRow("negative width") << "5" << -1 << "5";
}

void TestTextUtils::padLeft() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(PadLeft(text, width, QChar('0')), expected);
}

void TestTextUtils::replaceAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("search continues after the replacement") << "a| | b"
                                                            << "| "
                                                            << "|"
                                                            << "a||b";
    QTest::newRow("replacement holding the search text") << "aa"
                                                         << "a"
                                                         << "aa"
                                                         << "aaaa";
    QTest::newRow("letter case matters") << "Ab ab AB"
                                         << "ab"
                                         << "x"
                                         << "Ab x AB";
    QTest::newRow("empty search replaces nothing") << "abc"
                                                   << ""
                                                   << "x"
                                                   << "abc";
    QTest::newRow("removal") << "x--y--"
                             << "--"
                             << ""
                             << "xy";
    QTest::newRow("no match") << "abc"
                              << "d"
                              << "x"
                              << "abc";
}

void TestTextUtils::replaceAll() {
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceAll(text, search, replacement), expected);
}

void TestTextUtils::replaceTextAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("any letter case") << "Foo foo FOO"
                                     << "foo"
                                     << "x"
                                     << "x x x";
    QTest::newRow("Polish letters in any case") << "ŻÓŁW żółw"
                                                << "Żółw"
                                                << "kot"
                                                << "kot kot";
    // Starting again from the beginning collapses any run of spaces to one.
    QTest::newRow("runs of spaces collapse") << "a     b  c"
                                             << "  "
                                             << " "
                                             << "a b c";
    QTest::newRow("placeholder") << "Plik %NAME% (%name%)"
                                 << "%name%"
                                 << "film"
                                 << "Plik film (film)";
    QTest::newRow("sharp s keeps positions") << "Straße x"
                                             << "X"
                                             << "y"
                                             << "Straße y";
    QTest::newRow("empty search replaces nothing") << "abc"
                                                   << ""
                                                   << "x"
                                                   << "abc";
    // Such a pair would never end if searched from the beginning again; it is replaced once instead.
    QTest::newRow("replacement holding the search text ends") << "a-A"
                                                              << "a"
                                                              << "[A]"
                                                              << "[A]-[A]";
}

void TestTextUtils::replaceTextAll() {
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceTextAll(text, search, replacement), expected);
}

void TestTextUtils::fileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("withoutExtension");
    QTest::addColumn<QString>("changedToTxt");
    QTest::newRow("last extension") << "film.cd1.avi"
                                    << "film.cd1"
                                    << "film.cd1.txt";
    QTest::newRow("no full stop") << "film"
                                  << "film"
                                  << "film.txt";
    QTest::newRow("full stop in a folder name") << "C:\\dir.x\\film"
                                                << "C:\\dir"
                                                << "C:\\dir.txt";
    QTest::newRow("trailing full stop") << "film."
                                        << "film"
                                        << "film.txt";
    QTest::newRow("hidden file") << ".nfo"
                                 << ""
                                 << ".txt";
}

void TestTextUtils::fileNames() {
    QFETCH(QString, name);
    QFETCH(QString, withoutExtension);
    QFETCH(QString, changedToTxt);
    QCOMPARE(RemoveExtension(name), withoutExtension);
    ChangeExtension(name, QStringLiteral("txt"));
    QCOMPARE(name, changedToTxt);
}

// The name-part helpers, unlike RemoveExtension, never cut inside a folder name.
void TestTextUtils::fileNameParts_data() {
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("withoutExtension");
    QTest::addColumn<QString>("folder");
    QTest::newRow("folder and extension") << "/films/Matrix.CD1.AVI"
                                          << ".AVI"
                                          << "/films/Matrix.CD1"
                                          << "/films/";
    QTest::newRow("dotted folder, no extension") << "/dir.x/film"
                                                 << ""
                                                 << "/dir.x/film"
                                                 << "/dir.x/";
    QTest::newRow("backslash is part of a name") << "/a/b\\c.d\\film"
                                                 << ".d\\film"
                                                 << "/a/b\\c"
                                                 << "/a/";
    QTest::newRow("hidden file") << "/a/.nfo"
                                 << ".nfo"
                                 << "/a/"
                                 << "/a/";
    QTest::newRow("no folder") << "film.txt"
                               << ".txt"
                               << "film"
                               << "";
}

void TestTextUtils::fileNameParts() {
    QFETCH(QString, fullName);
    QFETCH(QString, extension);
    QFETCH(QString, withoutExtension);
    QFETCH(QString, folder);
    QCOMPARE(FileNameExtension(fullName), extension);
    QCOMPARE(RemoveFileNameExtension(fullName), withoutExtension);
    QCOMPARE(SplitFullName(fullName).folder, folder);
    QCOMPARE(SplitFullName(fullName).folder + SplitFullName(fullName).fileName, fullName);
}

void TestTextUtils::cleanFileName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("characters removed, not replaced") << "Who? Me: <2>"
                                                      << "Who Me 2";
    QTest::newRow("all nine") << "a\\b/c:d*e?f\"g<h>i|j"
                              << "abcdefghij";
    QTest::newRow("clean text stays") << "Żółw (2001).avi"
                                      << "Żółw (2001).avi";
}

void TestTextUtils::cleanFileName() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CleanFileName(text), expected);
}

void TestTextUtils::binary_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("width8");
    QTest::newRow("5") << qint64(5) << "101"
                       << "00000101";
    QTest::newRow("zero is empty") << qint64(0) << ""
                                   << "00000000";
    QTest::newRow("wider than the width") << qint64(0x1FF) << "111111111"
                                          << "111111111";
    QTest::newRow("negative uses all 64 bits") << qint64(-1) << QString(64, '1') << QString(64, '1');
    QTest::newRow("lowest 64-bit value")
        << std::numeric_limits<qint64>::min() << "1" + QString(63, '0') << "1" + QString(63, '0');
}

void TestTextUtils::binary() {
    QFETCH(qint64, value);
    QFETCH(QString, bits);
    QFETCH(QString, width8);
    QCOMPARE(Int64ToBin(value), bits);
    QCOMPARE(Int64ToBinWidth(8, value), width8);
}

void TestTextUtils::binToInt_data() {
    QTest::addColumn<QString>("bits");
    QTest::addColumn<int>("expected");
    QTest::newRow("101") << "101" << 5;
    QTest::newRow("other characters are ones") << "1x1" << 7;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("32 ones") << QString(32, '1') << -1;
    QTest::newRow("bits above the 32nd are lost") << "11" + QString(32, '0') << 0;
    QTest::newRow("33 bits keep the low 32") << "11" + QString(30, '0') + "1" << int(0x80000001u);
}

void TestTextUtils::binToInt() {
    QFETCH(QString, bits);
    QFETCH(int, expected);
    QCOMPARE(BinToInt(bits), expected);
}

void TestTextUtils::hexToInt_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("expected");
    QTest::newRow("upper") << "1F" << 31;
    QTest::newRow("lower") << "ff" << 255;
    QTest::newRow("leading zeros") << "0000000000000010" << 16;
    QTest::newRow("all 32 bits") << "FFFFFFFF" << -1;
    QTest::newRow("highest positive") << "7FFFFFFF" << 0x7FFFFFFF;
    QTest::newRow("leading spaces") << "  A" << 10;
}

void TestTextUtils::hexToInt() {
    QFETCH(QString, hex);
    QFETCH(int, expected);
    QCOMPARE(HexToInt(hex), expected);
}

void TestTextUtils::hexToBin_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("expected");
    QTest::newRow("FF") << "FF"
                        << "11111111";
    QTest::newRow("past 32 bits") << "100000000"
                                  << "1" + QString(32, '0');
    QTest::newRow("all 64 bits") << "FFFFFFFFFFFFFFFF" << QString(64, '1');
    QTest::newRow("zero") << "0"
                          << "";
}

void TestTextUtils::hexToBin() {
    QFETCH(QString, hex);
    QFETCH(QString, expected);
    QCOMPARE(HexToBin(hex), expected);
}

void TestTextUtils::badHex_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<bool>("badFor32");
    QTest::addColumn<bool>("badFor64");
    QTest::newRow("empty") << "" << true << true;
    QTest::newRow("blank") << "  " << true << true;
    QTest::newRow("not hexadecimal") << "G1" << true << true;
    QTest::newRow("inner space") << "1 2" << true << true;
    QTest::newRow("trailing text") << "12h" << true << true;
    QTest::newRow("C prefix is not a digit") << "0x10" << true << true;
    QTest::newRow("33 bits") << "100000000" << true << false;
    QTest::newRow("65 bits") << "10000000000000000" << true << true;
    QTest::newRow("sign") << "-1" << true << true;
}

void TestTextUtils::badHex() {
    QFETCH(QString, hex);
    QFETCH(bool, badFor32);
    QFETCH(bool, badFor64);
    bool threw32 = false;
    try {
        HexToInt(hex);
    } catch (const ConversionError& e) {
        threw32 = true;
        QVERIFY(e.message().contains(hex));
    }
    QCOMPARE(threw32, badFor32);
    bool threw64 = false;
    try {
        HexToBin(hex);
    } catch (const ConversionError&) {
        threw64 = true;
    }
    QCOMPARE(threw64, badFor64);
}

void TestTextUtils::hexWidth() {
    QCOMPARE(IntToHexWidth(255, 4), QStringLiteral("00FF"));
    QCOMPARE(IntToHexWidth(0xABCDE, 2), QStringLiteral("ABCDE"));
    QCOMPARE(IntToHexWidth(-1, 2), QStringLiteral("FFFFFFFF"));
    QCOMPARE(IntToHexWidth(0, 0), QStringLiteral("0"));
    QCOMPARE(Int64ToHexWidth(12, 0xDEADBEEFLL), QStringLiteral("0000DEADBEEF"));
    QCOMPARE(Int64ToHexWidth(1, -2), QStringLiteral("FFFFFFFFFFFFFFFE"));
}

void TestTextUtils::reverseHexBytes_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("expected");
    QTest::newRow("little-endian to bytes") << "A1DCAB8C"
                                            << "8CABDCA1";
    QTest::newRow("odd length ends with the first character") << "ABC"
                                                              << "BCA";
    QTest::newRow("one character") << "A"
                                   << "A";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextUtils::reverseHexBytes() {
    QFETCH(QString, hex);
    QFETCH(QString, expected);
    QCOMPARE(ReverseHexBytes(hex), expected);
}

void TestTextUtils::strToFloatComma_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("full stop") << "23.976" << 23.976;
    QTest::newRow("comma") << "23,976" << 23.976;
    QTest::newRow("full stop is never a thousands separator") << "25.000" << 25.0;
    QTest::newRow("integer") << "25" << 25.0;
    QTest::newRow("negative") << "-0,5" << -0.5;
    QTest::newRow("surrounding blanks") << " 29.97 " << 29.97;
    QTest::newRow("exponent") << "1,5E3" << 1500.0;
}

void TestTextUtils::strToFloatComma() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(StrToFloatComma(text), expected);
}

void TestTextUtils::badFloat_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("two separators") << "1.000,5";
    QTest::newRow("trailing text") << "23.976fps";
    QTest::newRow("infinity") << "inf";
    QTest::newRow("not a number") << "nan";
    QTest::newRow("overflow") << "1e999";
}

void TestTextUtils::badFloat() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(ConversionError, StrToFloatComma(text));
}

void TestTextUtils::secondsToHMS_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("secs");
    QTest::newRow("one hour") << 3600 << 1 << 0 << 0;
    QTest::newRow("3659") << 3659 << 1 << 0 << 59;
    QTest::newRow("3599") << 3599 << 0 << 59 << 59;
    QTest::newRow("largest") << 65535 << 18 << 12 << 15;
    QTest::newRow("zero") << 0 << 0 << 0 << 0;
}

void TestTextUtils::secondsToHMS() {
    QFETCH(int, seconds);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, secs);
    THMSTime time{99, 99, 99};
    SecondsToHMS(uint16_t(seconds), time);
    QCOMPARE(time.Hours, hours);
    QCOMPARE(time.Minutes, minutes);
    QCOMPARE(time.Seconds, secs);
    QCOMPARE(int(HMSToSeconds(time)), seconds);
}

void TestTextUtils::hmsToSeconds_data() {
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("secs");
    QTest::addColumn<int>("expected");
    QTest::newRow("wraps past 65535") << 18 << 12 << 16 << 0;
    QTest::newRow("largest") << 18 << 12 << 15 << 65535;
    QTest::newRow("minutes over 59 still count") << 0 << 90 << 0 << 5400;
    QTest::newRow("negative wraps") << 0 << 0 << -1 << 65535;
}

void TestTextUtils::hmsToSeconds() {
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, secs);
    QFETCH(int, expected);
    QCOMPARE(int(HMSToSeconds(THMSTime{hours, minutes, secs})), expected);
}

QTEST_GUILESS_MAIN(TestTextUtils)
#include "test_text_utils.moc"
