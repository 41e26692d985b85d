#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using vantrel::test::CliRun;
using vantrel::test::ReadAll;
using vantrel::test::RunCli;
using vantrel::test::WriteAll;

namespace {

const QByteArray kDictionary = "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>\r\n"
                               "<Vantrel>\r\n"
                               "  <FileName>\r\n"
                               "    <DICT_KEYWORDS>\r\n"
                               "      <CUT>\r\n"
                               "        <Item Find=\"napisy.pl\"/>\r\n"
                               "      </CUT>\r\n"
                               "      <REPLACE>\r\n"
                               "        <Item Find=\"kota\" New=\"psa\"/>\r\n"
                               "        <Item Find=\"<i>\" New=\"\"/>\r\n"
                               "      </REPLACE>\r\n"
                               "    </DICT_KEYWORDS>\r\n"
                               "  </FileName>\r\n"
                               "</Vantrel>\r\n";

// TMPlayer in Windows-1250 ("\xB3" is "ł"), ten lines so that detection recognises it.
const QByteArray kTMPlayer = "00:00:01:Ala ma kota\r\n"
                             "00:00:02:Tłumaczenie: napisy.pl\r\n"
                             "00:00:03:   |  \r\n"
                             "00:00:04:<i>Wielki dzień\r\n"
                             "00:00:05:Nie wIem\r\n"
                             "00:00:06:Tak. Idziemy\r\n"
                             "00:00:07:Bez zmian\r\n"
                             "00:00:08:Też bez zmian\r\n"
                             "00:00:09:Znów nic\r\n"
                             "00:00:10:Koniec\r\n";

QByteArray Cp1250(const QByteArray& utf8) {
    QByteArray out = utf8;
    out.replace("ł", "\xB3")
        .replace("ż", "\xBF")
        .replace("ś", "\x9C")
        .replace("ó", "\xF3")
        .replace("ń", "\xF1");
    return out;
}

const QByteArray kAllChanges = "R\t00:00:01\tAla ma psa\n"
                               "D\t00:00:02\tTłumaczenie: napisy.pl\n"
                               "D\t00:00:03\t   |  \n"
                               "R\t00:00:04\tWielki dzień\n"
                               "R\t00:00:05\tNie wlem\n";

} // namespace

class TestCleanCli : public QObject {
    Q_OBJECT

private slots:
    void cleansIntoOutputFile() {
        QTemporaryDir dir;
        const QString in = dir.filePath("film.txt"), out = dir.filePath("clean.txt"),
                      dict = dir.filePath("d.xml");
        QVERIFY(WriteAll(dict, kDictionary));
        QVERIFY(WriteAll(in, Cp1250(kTMPlayer)));
        const CliRun r = RunCli({"clean", "--dict", dict, in, "-o", out});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, kAllChanges);
        QCOMPARE(ReadAll(in), Cp1250(kTMPlayer));
        QCOMPARE(ReadAll(out), Cp1250("00:00:01:Ala ma psa\r\n"
                                      "00:00:04:Wielki dzień\r\n"
                                      "00:00:05:Nie wlem\r\n"
                                      "00:00:06:Tak. Idziemy\r\n"
                                      "00:00:07:Bez zmian\r\n"
                                      "00:00:08:Też bez zmian\r\n"
                                      "00:00:09:Znów nic\r\n"
                                      "00:00:10:Koniec\r\n"));
    }

    void switches_data() {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("all") << QStringList{} << kAllChanges;
        QTest::newRow("no cut") << QStringList{"--no-cut"}
                                << QByteArray("R\t00:00:01\tAla ma psa\nR\t00:00:04\tWielki dzień\n"
                                              "R\t00:00:05\tNie wlem\n");
        QTest::newRow("no replace") << QStringList{"--no-replace"}
                                    << QByteArray(
                                           "D\t00:00:02\tTłumaczenie: napisy.pl\nD\t00:00:03\t   |  \n");
        QTest::newRow("no blank-line removal")
            << QStringList{"--no-inteli"}
            << QByteArray("R\t00:00:01\tAla ma psa\nD\t00:00:02\tTłumaczenie: napisy.pl\n"
                          "R\t00:00:04\tWielki dzień\nR\t00:00:05\tNie wlem\n");
    }

    void switches() {
        QFETCH(QStringList, flags);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString in = dir.filePath("film.txt"), dict = dir.filePath("d.xml");
        QVERIFY(WriteAll(dict, kDictionary));
        QVERIFY(WriteAll(in, Cp1250(kTMPlayer)));
        const CliRun r = RunCli(QStringList{"clean", "--dict", dict, "--dry-run"} + flags + QStringList{in});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, expected);
        QCOMPARE(ReadAll(in), Cp1250(kTMPlayer)); // dry run writes nothing
    }

    void rewritesInputInItsEncoding() {
        QTemporaryDir dir;
        const QString in = dir.filePath("film.txt"), dict = dir.filePath("d.xml");
        QVERIFY(WriteAll(dict, kDictionary));
        // UTF-8 with a byte-order mark stays UTF-8 with a byte-order mark.
        QByteArray utf8;
        for (int i = 1; i <= 10; ++i)
            utf8 +=
                "{" + QByteArray::number(i * 25) + "}{" + QByteArray::number(i * 25 + 20) + "}żółw kota\r\n";
        QVERIFY(WriteAll(in, "\xEF\xBB\xBF" + utf8));
        const CliRun r = RunCli({"clean", "--dict", dict, "--no-inteli", in});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("R\t25\tżółw psa\nR\t50\tżółw psa\n"));
        QCOMPARE(ReadAll(in), "\xEF\xBB\xBF" + QByteArray(utf8).replace("kota", "psa"));
    }

    void fullDiskKeepsTheInputFile() {
        vantrel::testing::SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.skipReason()));
        const QString in = disk.filePath("film.txt");
        QTemporaryDir dir;
        const QString dict = dir.filePath("d.xml");
        QVERIFY(WriteAll(dict, kDictionary));
        QVERIFY(WriteAll(in, Cp1250(kTMPlayer)));
        QVERIFY(disk.fill());
        const CliRun r = RunCli({"clean", "--dict", dict, in});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(in.toUtf8()), r.err.constData());
        QCOMPARE(ReadAll(in), Cp1250(kTMPlayer));
    }

    void inPlaceOnlyWhenEveryLineStays_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("refusal");
        // The rows of kTMPlayer are in order; only blank lines are lost on a rewrite, and they hold no text.
        QTest::newRow("blank lines only") << Cp1250(kTMPlayer) + "\r\n  \r\n" << QByteArray();
        QTest::newRow("a line in no format")
            << Cp1250(kTMPlayer).replace("00:00:07:Bez zmian\r\n", "00:00:07:Bez zmian\r\n[nota] Ala\r\n")
            << QByteArray("1 of its lines are not in its format and would be dropped");
        QTest::newRow("rows out of time order")
            << Cp1250(kTMPlayer).replace("00:00:10:Koniec\r\n", "").prepend("00:00:10:Koniec\r\n")
            << QByteArray("would be re-sorted");
    }

    void inPlaceOnlyWhenEveryLineStays() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, refusal);
        QTemporaryDir dir;
        const QString in = dir.filePath("film.txt"), dict = dir.filePath("d.xml");
        QVERIFY(WriteAll(dict, kDictionary));
        QVERIFY(WriteAll(in, input));
        for (const QStringList& target : {QStringList{}, QStringList{"-o", in}}) {
            const CliRun r = RunCli(QStringList{"clean", "--dict", dict, in} + target);
            if (refusal.isEmpty()) {
                QCOMPARE(r.exitCode, 0);
                QVERIFY(ReadAll(in).startsWith(Cp1250("00:00:01:Ala ma psa\r\n00:00:04:")));
                QVERIFY(WriteAll(in, input));
                continue;
            }
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(refusal) && r.err.contains(in.toUtf8()) && r.err.contains("-o"),
                     r.err.constData());
            QCOMPARE(r.err.count('\n'), 1);
            QCOMPARE(r.out, QByteArray()); // no change is reported as if it had been made
            QCOMPARE(ReadAll(in), input);
        }
        // Into another file the clean-up goes ahead, and a dry run is never refused.
        const QString out = dir.filePath("out.txt");
        QCOMPARE(RunCli({"clean", "--dict", dict, in, "-o", out}).exitCode, 0);
        QVERIFY(ReadAll(out).startsWith(Cp1250("00:00:01:Ala ma psa\r\n")));
        QCOMPARE(RunCli({"clean", "--dict", dict, "--dry-run", in}).exitCode, 0);
    }

    void badDictionaryWritesNothing_data() {
        QTest::addColumn<QByteArray>("dictionary");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("malformed") << QByteArray("<Vantrel><FileName>") << QByteArray("is not valid: line 1");
        QTest::newRow("no list elements") << QByteArray("<Vantrel/>") << QByteArray("no cut and replace");
        QTest::newRow("missing file") << QByteArray() << QByteArray("no such file");
    }

    void badDictionaryWritesNothing() {
        QFETCH(QByteArray, dictionary);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        const QString in = dir.filePath("film.txt"), out = dir.filePath("o.txt"),
                      dict = dir.filePath("d.xml");
        if (!dictionary.isEmpty())
            QVERIFY(WriteAll(dict, dictionary));
        QVERIFY(WriteAll(in, Cp1250(kTMPlayer)));
        const CliRun r = RunCli({"clean", "--dict", dict, in, "-o", out});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), r.err.constData());
        QCOMPARE(r.out, QByteArray());
        QVERIFY(!QFile::exists(out));
        QCOMPARE(ReadAll(in), Cp1250(kTMPlayer));
    }

    void commandLineErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no dictionary") << QStringList{"clean", "IN"} << 2;
        QTest::newRow("no input") << QStringList{"clean", "--dict", "D"} << 2;
        QTest::newRow("unknown option") << QStringList{"clean", "--dict", "D", "--fast", "IN"} << 2;
        QTest::newRow("two inputs") << QStringList{"clean", "--dict", "D", "A", "B"} << 2;
        QTest::newRow("-o without value") << QStringList{"clean", "--dict", "D", "A", "-o"} << 2;
    }

    void commandLineErrors() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        const CliRun r = RunCli(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(r.err.startsWith("vantrel-cli clean: "));
    }

    void unrecognisedSubtitleIsAnError() {
        QTemporaryDir dir;
        const QString in = dir.filePath("notes.txt"), dict = dir.filePath("d.xml");
        QVERIFY(WriteAll(dict, kDictionary));
        QVERIFY(WriteAll(in, "just some\r\nnotes\r\n"));
        const CliRun r = RunCli({"clean", "--dict", dict, in});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("unknown subtitle format"));
        QCOMPARE(ReadAll(in), QByteArray("just some\r\nnotes\r\n"));
    }
};

std::unique_ptr<QObject> MakeCleanCliTest() {
    return std::make_unique<TestCleanCli>();
}

#include "test_clean_cli.moc"
