/*
 * Tests reading subtitle lines of five formats into rows, writing rows back out, and opening and
 * saving whole files. The line tests build one-line documents with documentOf and compare either
 * rows, flattened by describe, or the written lines. The file tests copy fixtures into temporary
 * folders and compare the bytes read back with ReadAll. They cover encodings and byte-order marks,
 * saves that switch to UTF-8 or fail part-way, and the names Save As picks.
 */
#include "subtitle_test_support.h"

#include "core/subtitle/subtitle_reader.h"
#include "core/subtitle/subtitle_writer.h"
#include "core/util/error.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using subtitle_test::documentOf;
using subtitle_test::fixture;
using subtitle_test::written;
using vantrel::test::ReadAll;

namespace {
// A row as "h|m|s|H|M|S|start|end|text" with frames trimmed, to compare whole rows in one table.
QString describe(const SubtitleLine& l) {
    // Components a format lacks are empty fields, so TMPlayer "00:01:02:Ala|ma kota" gives
    // "00|01|02||||||Ala|ma kota". The text comes last, so a '|' inside it only lengthens the tail
    // and never shifts another field. Frames are trimmed because they are stored padded.
    return QStringList{l.startHours(), l.startMinutes(), l.startSeconds(),         l.endHours(),
                       l.endMinutes(), l.endSeconds(),   l.startFrame().trimmed(), l.endFrame().trimmed(),
                       l.text}
        .join(u'|');
}
} // namespace

class SubtitleReadWriteTest : public QObject {
    Q_OBJECT
private slots:
    void readLine_data() {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QString>("line");
        // An empty expected row means the line must produce no row at all.
        QTest::addColumn<QString>("row"); // empty: skipped
        const auto T = SubtitleFormat::TMPlayer;
        const auto M = SubtitleFormat::MicroDVD;
        const auto D = SubtitleFormat::DKS;
        const auto P = SubtitleFormat::PowerDivX;
        const auto MP = SubtitleFormat::MediaPlayer2;
        QTest::newRow("tmplayer") << T << "00:01:02:Ala|ma kota"
                                  << "00|01|02||||||Ala|ma kota";
        // One-digit components are read as two-digit values: "0:1:2" gives 00, 01, 02.
        QTest::newRow("tmplayer one digits") << T << "0:1:2:x"
                                             << "00|01|02||||||x";
        QTest::newRow("tmplayer colon in text") << T << "00:01:02:Ala: ma"
                                                << "00|01|02||||||Ala: ma";
        QTest::newRow("tmplayer empty text") << T << "0:1:2:"
                                             << "00|01|02||||||";
        QTest::newRow("tmplayer third colon too early") << T << ":::x"
                                                        << "";
        QTest::newRow("tmplayer no third colon") << T << "00:01:02=Ala"
                                                 << "";
        QTest::newRow("tmplayer empty line") << T << ""
                                             << "";
        QTest::newRow("microdvd") << M << "{100}{200}Ala"
                                  << "||||||100|200|Ala";
        // An empty end frame takes the start frame, 100.
        QTest::newRow("microdvd empty end takes start") << M << "{100}{}Ala"
                                                        << "||||||100|100|Ala";
        QTest::newRow("microdvd one brace") << M << "{100}Ala"
                                            << "";
        // Only the two leading frame braces are timing; a third brace pair stays in the text.
        QTest::newRow("microdvd style code stays") << M << "{1}{2}{y:i}Ala"
                                                   << "||||||1|2|{y:i}Ala";
        QTest::newRow("dks") << D << "[00:00:05]Ala"
                             << "00|00|05||||||Ala";
        QTest::newRow("dks one digits") << D << "[0:0:5]x"
                                        << "00|00|05||||||x";
        QTest::newRow("dks empty text") << D << "[00:00:05]"
                                        << "00|00|05||||||";
        // As the expected row shows, "[INFORMATION]" is read as a row whose seconds field is "[I",
        // with every other field empty.
        QTest::newRow("dks information line") << D << "[INFORMATION]"
                                              << "||[I||||||";
        QTest::newRow("dks short") << D << "[0:5]"
                                   << "";
        QTest::newRow("powerdivx") << P << "{0:00:01}{0:00:03}Ala"
                                   << "00|00|01|00|00|03|||Ala";
        // As the expected row shows, a line with only a start keeps that start and reads an empty
        // text, "Ala" dropped.
        QTest::newRow("powerdivx without end") << P << "{0:00:01}Ala"
                                               << "00|00|01||||||";
        QTest::newRow("powerdivx too short") << P << "{0:1}"
                                             << "";
        QTest::newRow("mediaplayer2") << MP << "[100][200]Ala"
                                      << "||||||100|200|Ala";
        QTest::newRow("mediaplayer2 one bracket") << MP << "[100]Ala"
                                                  << "";
    }
    void readLine() {
        QFETCH(SubtitleFormat, format);
        QFETCH(QString, line);
        QFETCH(QString, row);
        // Each line is read on its own, so the row count is 0 or 1.
        auto doc = documentOf(format, {line});
        if (row.isEmpty()) {
            QCOMPARE(doc->rowCount(), 0);
        } else {
            QCOMPARE(doc->rowCount(), 1);
            QCOMPARE(describe(doc->line(0)), row);
        }
    }

    // Reading a timing and a text apart gives the row the whole line would give, also when a value of
    // the timing holds a delimiter of its own.
    void timingReadApartFromItsText_data() {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QString>("timing");
        QTest::addColumn<QString>("text");
        QTest::newRow("tmplayer") << SubtitleFormat::TMPlayer << "00:01:02:"
                                  << "Ala|ma kota";
        // The whole line "1:2:3:4:x: y" must split where the separately given timing ends, even
        // though the text holds another colon.
        QTest::newRow("tmplayer, colon in a value") << SubtitleFormat::TMPlayer << "1:2:3:4:"
                                                    << "x: y";
        QTest::newRow("microdvd padded frames") << SubtitleFormat::MicroDVD << "{          100}{200}"
                                                << "{y:i}a";
        // The timing holds an extra closing brace inside its first value.
        QTest::newRow("microdvd, closer in a value") << SubtitleFormat::MicroDVD << "{1}}{2}"
                                                     << "b";
        QTest::newRow("dks") << SubtitleFormat::DKS << "[00:00:05]"
                             << "tekst]";
        QTest::newRow("powerdivx") << SubtitleFormat::PowerDivX << "{0:00:01}{0:00:03}"
                                   << "a}b";
        QTest::newRow("mediaplayer2, empty text") << SubtitleFormat::MediaPlayer2 << "[1][2]"
                                                  << "";
        // Joined, the line "00:01:02:later colons" is valid, but the timing "00:01" lacks its
        // third delimiter.
        QTest::newRow("not in the format") << SubtitleFormat::TMPlayer << "00:01"
                                           << ":02:later colons";
    }
    void timingReadApartFromItsText() {
        QFETCH(SubtitleFormat, format);
        QFETCH(QString, timing);
        QFETCH(QString, text);
        SubtitleLine whole;
        const bool wholeRead = ParseSubtitleLineInto(format, QString(timing + text), whole);
        SubtitleLine apart;
        const bool apartRead = ParseSubtitleTimingInto(format, timing, QString(text), apart);
        if (QByteArray(QTest::currentDataTag()) == "not in the format") {
            // The contract asks for a timing with all its delimiters; without them the text is not read.
            QVERIFY(wholeRead);
            QVERIFY(!apartRead);
            return;
        }
        QVERIFY(wholeRead);
        QVERIFY(apartRead);
        // describe gives a readable difference on failure; the equality check also covers anything
        // describe leaves out.
        QCOMPARE(describe(apart), describe(whole));
        QVERIFY(apart == whole);
    }

    void frameValuesArePadded() {
        auto doc = documentOf(SubtitleFormat::MicroDVD, {"{100}{200}Ala"});
        // A start frame of 100 is stored right-aligned in 15 characters, with 12 leading spaces.
        QCOMPARE(doc->line(0).startFrame(), QString(12, ' ') + "100");
    }

    void stopPressedDuringReadKeepsRowsSoFar() {
        SubtitleDocument doc;
        doc.setLineBuffer({"00:00:01:a", "00:00:02:b", "00:00:03:c"});
        doc.buildLineTable(SubtitleFormat::TMPlayer);
        int calls = 0;
        SubtitleCallbacks cb;
        cb.yield = [&] {
            // With three lines, the third yield comes before the second line. Stopping there
            // leaves one row read, and one is returned.
            if (++calls == 3) // the yield before the first line, then one before each line
                doc.setStopPressed(true);
        };
        QCOMPARE(ReadSubtitleLines(doc, cb), 1);
        QCOMPARE(doc.rowCount(), 1);
    }

    void stopPressedBeforeReadingIsDropped() {
        SubtitleDocument doc;
        doc.setLineBuffer({"00:00:01:a", "00:00:02:b"});
        doc.buildLineTable(SubtitleFormat::TMPlayer);
        // A stop set before the read begins does not cut it short: both lines are read.
        doc.setStopPressed(true);
        QCOMPARE(ReadSubtitleLines(doc), 2);
    }

    void writeLine_data() {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("out");
        // One-digit components are written padded, "0:1:2" as "00:01:02".
        QTest::newRow("tmplayer") << SubtitleFormat::TMPlayer << "0:1:2:Ala|ma kota"
                                  << "00:01:02:Ala|ma kota";
        // Spaces around a frame number are dropped on writing.
        QTest::newRow("microdvd loses padding") << SubtitleFormat::MicroDVD << "{ 100 }{250}Ala"
                                                << "{100}{250}Ala";
        QTest::newRow("mediaplayer2") << SubtitleFormat::MediaPlayer2 << "[100][250]Ala"
                                      << "[100][250]Ala";
        QTest::newRow("dks") << SubtitleFormat::DKS << "[0:0:5]x"
                             << "[00:00:05]x";
        // With no end, PowerDivX writes "{::}". The text is empty here because reading the line
        // without an end kept none.
        QTest::newRow("powerdivx empty end") << SubtitleFormat::PowerDivX << "{0:00:01}Ala"
                                             << "{00:00:01}{::}";
    }
    void writeLine() {
        QFETCH(SubtitleFormat, format);
        QFETCH(QString, line);
        QFETCH(QString, out);
        auto doc = documentOf(format, {line});
        QCOMPARE(written(*doc), QStringList{out});
    }

    void powerDivXEmptyEndKeepsText() {
        auto doc = documentOf(SubtitleFormat::PowerDivX, {"{0:00:01}{0:00:02}x"});
        SubtitleLine row = doc->line(0);
        // Clearing the three end components leaves an empty end, written as "{::}", while the text
        // set afterwards is kept.
        row.setValue(SubtitleColumn::EndHours, {});
        row.setValue(SubtitleColumn::EndMinutes, {});
        row.setValue(SubtitleColumn::EndSeconds, {});
        row.text = "Ala";
        doc->setCurrentLine(row);
        QCOMPARE(written(*doc), QStringList{"{00:00:01}{::}Ala"});
    }

    // A player needs ascending starts: only the ascending start sort is written as shown; under any
    // other sort the file keeps its own order, never the reverse.
    void writtenOrderFollowsOnlyTheAscendingStartSort_data() {
        QTest::addColumn<std::optional<SubtitleSort>>("sort");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("ascending by start")
            << std::optional(SubtitleSort{SubtitleSortKey::Start, false}) << QStringList{"a", "b", "c"};
        QTest::newRow("descending by start")
            << std::optional(SubtitleSort{SubtitleSortKey::Start, true}) << QStringList{"a", "c", "b"};
        QTest::newRow("ascending by end")
            << std::optional(SubtitleSort{SubtitleSortKey::End, false}) << QStringList{"a", "c", "b"};
        QTest::newRow("sort switched off") << std::optional<SubtitleSort>() << QStringList{"a", "c", "b"};
    }
    void writtenOrderFollowsOnlyTheAscendingStartSort() {
        QFETCH(std::optional<SubtitleSort>, sort);
        QFETCH(QStringList, texts);
        // The ends run against the starts, so the end sort differs from the start sort too.
        auto doc = documentOf(SubtitleFormat::PowerDivX,
                              {"{00:00:01}{00:00:30}a", "{00:00:09}{00:00:10}c", "{00:00:05}{00:00:20}b"});
        doc->setSort(sort);
        doc->setCurrentRow(1);
        QStringList lines;
        for (const QString& line : written(*doc))
            lines << line.right(1);
        QCOMPARE(lines, texts);
        // Writing under a sort must leave the cursor on view row 1.
        QCOMPARE(doc->currentRow(), 1); // back on the remembered row number

        QTemporaryDir dir;
        // The same order must hold in the saved file. Lines are split on '\n', and trimmed() drops
        // the '\r' before the last character is taken.
        doc->setPath(dir.filePath("film.psb"));
        SaveSubtitleFile(*doc);
        QStringList saved;
        for (const QByteArray& line : ReadAll(doc->path()).split('\n'))
            if (!line.isEmpty())
                saved << QString::fromLatin1(line.trimmed().right(1));
        QCOMPARE(saved, texts);
    }

    // Load and save without edits gives the same bytes, encoding, BOM and CR LF included.
    void roundTripIsByteForByte_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("utf-8 with bom and crlf") << "utf8_bom_crlf.txt";
        QTest::newRow("windows-1250") << "cp1250.txt";
        QTest::newRow("mediaplayer2") << "mediaplayer2.txt";
        QTest::newRow("dks") << "dks.txt";
        QTest::newRow("utf-16 little endian with bom") << "utf16le_bom.txt";
        QTest::newRow("utf-16 big endian with bom") << "utf16be_bom.txt";
    }
    void roundTripIsByteForByte() {
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString copy = dir.filePath(file);
        QVERIFY(QFile::copy(fixture(file), copy));
        SubtitleDocument doc;
        // Unknown would mean the file was not recognised.
        QVERIFY(OpenSubtitleFile(doc, copy) != SubtitleFormat::Unknown);
        // Marked changed, the save must clear the flag again.
        doc.setChanged(true);
        const SubtitleSaveResult result = SaveSubtitleFile(doc);
        // No fixture needs UTF-8, so each keeps its own encoding and byte-order mark.
        QVERIFY(!result.switchedToUtf8);
        QVERIFY(!doc.changed());
        QCOMPARE(ReadAll(copy), ReadAll(fixture(file)));
    }

    void polishLettersReadFromWindows1250() {
        SubtitleDocument doc;
        // The Windows-1250 file is read as MicroDVD, and its Polish letters decode correctly.
        QCOMPARE(OpenSubtitleFile(doc, fixture("cp1250.txt")), SubtitleFormat::MicroDVD);
        QCOMPARE(doc.encoding(), TextEncoding::Windows1250);
        QCOMPARE(doc.line(0).text, QString::fromUtf8("Zażółć gęślą jaźń"));
        SubtitleDocument utf;
        OpenSubtitleFile(utf, fixture("utf8_bom_crlf.txt"));
        QCOMPARE(utf.encoding(), TextEncoding::Utf8);
        QVERIFY(utf.hasBom());
        // The fixture's second line keeps its '|' line separator within the text.
        QCOMPARE(utf.line(1).text, QString::fromUtf8("ŻÓŁW|łódź"));
    }

    void utf16ReadWithItsByteOrder_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("encoding");
        QTest::newRow("little endian") << "utf16le_bom.txt" << int(TextEncoding::Utf16LE);
        QTest::newRow("big endian") << "utf16be_bom.txt" << int(TextEncoding::Utf16BE);
    }
    void utf16ReadWithItsByteOrder() {
        QFETCH(QString, file);
        QFETCH(int, encoding);
        SubtitleDocument doc;
        QCOMPARE(OpenSubtitleFile(doc, fixture(file)), SubtitleFormat::TMPlayer);
        QCOMPARE(int(doc.encoding()), encoding);
        QVERIFY(doc.hasBom());
        // Nine rows decode from each byte order, with no invalid bytes counted.
        QCOMPARE(doc.rowCount(), 9);
        QCOMPARE(doc.line(1).text, QString::fromUtf8("ŻÓŁW|łódź"));
        QCOMPARE(doc.invalidBytes(), 0);
    }

    // Stray bytes after a UTF-8 byte-order mark read as U+FFFD; the save that writes U+FFFD in their
    // place says how many there were, once.
    void invalidUtf8BytesCountedOnSave() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.txt");
        QVERIFY(QFile::copy(fixture("utf8_bom_invalid.txt"), path));
        // The copy is made owner-writable so the save can write over it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        SubtitleDocument doc;
        QCOMPARE(OpenSubtitleFile(doc, path), SubtitleFormat::TMPlayer);
        // Two stray bytes are counted on open and read as two U+FFFD characters.
        QCOMPARE(doc.invalidBytes(), 2);
        QCOMPARE(doc.line(1).text, QString::fromUtf8("Dw\uFFFD\uFFFD"));
        doc.setChanged(true);
        // The first save reports the two replaced bytes and writes U+FFFD as EF BF BD each time,
        // ending the line with CR LF.
        QCOMPARE(SaveSubtitleFile(doc).replacedBytes, 2);
        QVERIFY(ReadAll(path).contains("00:00:03:Dw\xef\xbf\xbd\xef\xbf\xbd\r\n"));
        // A second save reports 0, since the count was already given once.
        QCOMPARE(SaveSubtitleFile(doc).replacedBytes, 0);
        SubtitleDocument clean;
        OpenSubtitleFile(clean, fixture("utf8_bom_crlf.txt"));
        QCOMPARE(clean.invalidBytes(), 0);
    }

    void windows1250GainingForeignLettersSavesUtf8() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.txt");
        QVERIFY(QFile::copy(fixture("cp1250.txt"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        SubtitleDocument doc;
        OpenSubtitleFile(doc, path);
        // Greek letters have no Windows-1250 form, so the save must switch the encoding.
        doc.setText(0, QString::fromUtf8("Ελληνικά i polskie łódź"));
        const SubtitleSaveResult result = SaveSubtitleFile(doc);
        QVERIFY(result.switchedToUtf8);
        QCOMPARE(doc.encoding(), TextEncoding::Utf8);
        SubtitleDocument back;
        OpenSubtitleFile(back, path);
        QCOMPARE(back.line(0).text, QString::fromUtf8("Ελληνικά i polskie łódź"));
        // The untouched second row also survives the re-encoding.
        QCOMPARE(back.line(1).text, QString::fromUtf8("Łódź|Żaba"));
    }

    // The file is written a piece at a time: a letter Windows-1250 lacks near the end is only met after
    // much of the file went out, and the save starts again as UTF-8 without leaving anything behind.
    void foreignLetterLateInALargeFileSavesUtf8Whole() {
        QTemporaryDir dir;
        const QString path = dir.filePath("long.txt");
        QStringList lines;
        for (int i = 0; i < 20000; ++i)
            lines << QStringLiteral("00:%1:%2:Wiersz numer %3, żółw")
                         .arg(i / 60 % 60, 2, 10, QChar(u'0'))
                         .arg(i % 60, 2, 10, QChar(u'0'))
                         .arg(i);
        auto doc = documentOf(SubtitleFormat::TMPlayer, lines);
        doc->setPath(path);
        // The foreign letters go into the very last row, so they are met only near the end of the
        // write.
        doc->setText(doc->rowCount() - 1, QString::fromUtf8("Ελληνικά"));
        const SubtitleSaveResult result = SaveSubtitleFile(*doc);
        QVERIFY(result.switchedToUtf8);
        // Only the target file is left in the folder: no partial or temporary file remains after
        // the restart.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"long.txt"});
        const QByteArray bytes = ReadAll(path);
        // Over 512 KiB, so the file was written in more than one piece.
        QVERIFY(bytes.size() > 512 * 1024);
        // The first line is in UTF-8 ("żółw" as C5 BC C3 B3 C5 82 77), so the whole file was
        // rewritten, not only the part after the switch.
        QVERIFY(bytes.startsWith("00:00:00:Wiersz numer 0, \xC5\xBC\xC3\xB3\xC5\x82w\r\n"));
        QVERIFY(bytes.endsWith(QByteArray(":") + QString::fromUtf8("Ελληνικά").toUtf8() + "\r\n"));
        // Exactly 20000 line endings: no line was written twice by the restart.
        QCOMPARE(bytes.count("\r\n"), 20000);
    }

    // A disk that fills part-way through a save: the old file stays whole and no piece of the new one
    // is left.
    void fullDiskPartWayKeepsOldFile() {
        // A 256 KiB disk; the test is skipped where one cannot be mounted.
        vantrel::testing::SmallDisk disk(256 * 1024);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.skipReason()));
        const QString path = disk.filePath("film.txt");
        const QByteArray old = "00:00:01:stary tekst\r\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), old.size());
        }
        QStringList lines;
        // 20000 lines of over 20 bytes each cannot fit in 256 KiB, so the save fails part-way.
        for (int i = 0; i < 20000; ++i)
            lines << QStringLiteral("00:00:%1:nowy wiersz %2").arg(i % 60, 2, 10, QChar(u'0')).arg(i);
        auto doc = documentOf(SubtitleFormat::TMPlayer, lines);
        doc->setPath(path);
        doc->setChanged(true);
        QVERIFY_THROWS_EXCEPTION(Error, SaveSubtitleFile(*doc));
        // A failed save keeps the changed flag, the old bytes, and a folder holding only the old
        // file.
        QVERIFY(doc->changed());
        QCOMPARE(ReadAll(path), old);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"film.txt"});
    }

    void emptyDocumentWritesEmptyFile() {
        QTemporaryDir dir;
        SubtitleDocument doc;
        // A DKS table with no rows.
        doc.buildLineTable(SubtitleFormat::DKS);
        doc.setPath(dir.filePath("empty.txt"));
        SaveSubtitleFile(doc);
        // Saving zero rows creates the file, empty.
        QCOMPARE(ReadAll(dir.filePath("empty.txt")), QByteArray());
        QVERIFY(QFile::exists(dir.filePath("empty.txt")));
    }

    void failedSaveKeepsChangedTableAndFile() {
        QTemporaryDir dir;
        // The folder does not exist, so the file cannot be created.
        const QString path = dir.filePath("missing-folder/a.txt");
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:01:a", "00:00:02:b"});
        doc->setPath(path);
        doc->setChanged(true);
        doc->setCurrentRow(1);
        const auto rows = doc->storedLines();
        QVERIFY_THROWS_EXCEPTION(Error, SaveSubtitleFile(*doc));
        QVERIFY(doc->changed());
        // The rows, the cursor and the line buffer all stay as they were before the failed save,
        // and no file is created.
        QCOMPARE(doc->storedLines(), rows);
        QCOMPARE(doc->currentRow(), 1);
        QCOMPARE(doc->lineBuffer(), (QStringList{"00:00:01:a", "00:00:02:b"}));
        QVERIFY(!QFile::exists(path));

        // Save as into an impossible place keeps the old path.
        doc->setPath(dir.filePath("ok.txt"));
        QVERIFY_THROWS_EXCEPTION(Error, SaveSubtitleFileAs(*doc, dir.filePath("missing-folder/b.srt")));
        QCOMPARE(doc->path(), dir.filePath("ok.txt"));
    }

    void saveAsName_data() {
        QTest::addColumn<QString>("oldPath");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("result");
        // The old extension replaces the chosen one.
        QTest::newRow("old extension wins") << "/N/film.srt"
                                            << "/N/nowy.txt"
                                            << "/N/nowy.srt";
        QTest::newRow("chosen without extension") << "/N/film.srt"
                                                  << "/N/nowy"
                                                  << "/N/nowy.srt";
        // With no old extension, the chosen name loses its own and keeps only a trailing full
        // stop.
        QTest::newRow("old name without extension") << "/N/film"
                                                    << "/N/nowy.txt"
                                                    << "/N/nowy.";
        // Only a dot in the file name counts; the dot in "a.b" is part of the folder.
        QTest::newRow("dot in a folder name") << "/N/film.txt"
                                              << "/a.b/nowy"
                                              << "/a.b/nowy.txt";
        // Only the last extension of each name is swapped: ".sub" for ".txt".
        QTest::newRow("only the last extension") << "/N/a.b.sub"
                                                 << "/N/c.d.txt"
                                                 << "/N/c.d.sub";
    }
    void saveAsName() {
        QFETCH(QString, oldPath);
        QFETCH(QString, chosen);
        QFETCH(QString, result);
        QCOMPARE(SaveAsFileName(oldPath, chosen), result);
    }

    // A converted document would put its new format over the original under the old extension.
    void saveAsNameAfterConversion_data() {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("result");
        // With a format given, a typed extension is kept as it is.
        QTest::newRow("typed extension kept") << SubtitleFormat::MicroDVD << "/N/x.sub"
                                              << "/N/x.sub";
        QTest::newRow("typed extension other than usual") << SubtitleFormat::MicroDVD << "/N/x.srt"
                                                          << "/N/x.srt";
        QTest::newRow("microdvd without extension") << SubtitleFormat::MicroDVD << "/N/x"
                                                    << "/N/x.sub";
        // No extension, or only a trailing full stop, takes the format's usual extension: sub,
        // txt, txt, dks or psb.
        QTest::newRow("trailing full stop") << SubtitleFormat::MicroDVD << "/N/x."
                                            << "/N/x.sub";
        QTest::newRow("tmplayer") << SubtitleFormat::TMPlayer << "/N/x"
                                  << "/N/x.txt";
        QTest::newRow("mediaplayer 2") << SubtitleFormat::MediaPlayer2 << "/N/x"
                                       << "/N/x.txt";
        QTest::newRow("dks") << SubtitleFormat::DKS << "/N/x"
                             << "/N/x.dks";
        QTest::newRow("powerdivx") << SubtitleFormat::PowerDivX << "/a.b/x"
                                   << "/a.b/x.psb";
    }
    void saveAsNameAfterConversion() {
        QFETCH(SubtitleFormat, format);
        QFETCH(QString, chosen);
        QFETCH(QString, result);
        QCOMPARE(SaveAsFileName(QStringLiteral("/N/film.txt"), chosen, format), result);
    }

    void saveAsWritesUnderNewNameAndClearsChanged() {
        QTemporaryDir dir;
        auto doc = documentOf(SubtitleFormat::DKS, {"[00:00:01]a"});
        doc->setPath(dir.filePath("film.sub"));
        doc->setChanged(true);
        // Saved as "nowy.txt" from "film.sub", the old extension wins, so the file is written and
        // the path set as nowy.sub.
        SaveSubtitleFileAs(*doc, dir.filePath("nowy.txt"));
        QCOMPARE(doc->path(), dir.filePath("nowy.sub"));
        QVERIFY(!doc->changed());
        // One DKS row is written with a CR LF ending.
        QCOMPARE(ReadAll(dir.filePath("nowy.sub")), QByteArray("[00:00:01]a\r\n"));
    }

    void openingUnreadableFileThrowsAndKeepsDocument() {
        QTemporaryDir dir;
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:01:a"});
        doc->setPath("/old");
        // A missing file throws, and the document keeps its path and its row.
        QVERIFY_THROWS_EXCEPTION(Error, OpenSubtitleFile(*doc, dir.filePath("nope.txt")));
        QCOMPARE(doc->path(), QString("/old"));
        QCOMPARE(doc->rowCount(), 1);
    }
};

SUBTITLE_TEST_CLASS(SubtitleReadWriteTest)
#include "test_subtitle_read_write.moc"
