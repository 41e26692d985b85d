#include "subtitle_test_support.h"

#include "support/cli_run.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

// GCC names an address-sanitized build with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_CLANG_ASAN 1
#endif
#endif
#ifndef VANTREL_CLANG_ASAN
#define VANTREL_CLANG_ASAN 0
#endif

using subtitle_test::fixture;
using vantrel::test::CliOptions;
using vantrel::test::CliRun;
using vantrel::test::ReadAll;
using vantrel::test::RunCli;

class SubtitleCliTest : public QObject {
    Q_OBJECT
private slots:
    void detectPrintsFormatTabPath() {
        const QString a = fixture("dks.txt");
        const QString b = fixture("mediaplayer2.txt");
        const QString c = fixture("tmplayer_leading_space.txt");
        const CliRun r = RunCli({"detect", a, b, c});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QString::fromUtf8(r.out), "DKS\t" + a + "\nMediaPlayer 2\t" + b + "\nNieznany\t" + c + "\n");
    }

    void detectReportsUnreadableFile() {
        QTemporaryDir dir;
        const CliRun r = RunCli({"detect", dir.filePath("none.txt"), fixture("dks.txt")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("none.txt"));
        QVERIFY(r.out.startsWith("DKS\t"));
    }

    void convertKeepsEncoding() {
        QTemporaryDir dir;
        const QString out = dir.filePath("out.txt");
        const CliRun r =
            RunCli({"convert", "--to", "TMPlayer", "--fps", "25.000", fixture("cp1250.txt"), "-o", out});
        QCOMPARE(r.exitCode, 0);
        const QByteArray bytes = ReadAll(out);
        QVERIFY(bytes.startsWith("00:00:00:Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1\r\n"));
        QCOMPARE(bytes.count("\r\n"), 9);

        const QString utf = dir.filePath("utf.sub");
        QCOMPARE(RunCli({"convert", "--to", "MicroDVD", fixture("utf8_bom_crlf.txt"), "-o", utf}).exitCode,
                 0);
        QVERIFY(ReadAll(utf).startsWith("\xef\xbb\xbf{25}{75}Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87"));
    }

    // UTF-16 files are detected, and converted into the same encoding with its byte-order mark.
    void utf16FilesDetectedAndConverted() {
        const CliRun detected = RunCli({"detect", fixture("utf16le_bom.txt"), fixture("utf16be_bom.txt")});
        QCOMPARE(detected.exitCode, 0);
        QCOMPARE(QString::fromUtf8(detected.out), "TMPlayer\t" + fixture("utf16le_bom.txt") + "\nTMPlayer\t" +
                                                      fixture("utf16be_bom.txt") + "\n");
        QTemporaryDir dir;
        const QString out = dir.filePath("out.sub");
        QCOMPARE(RunCli({"convert", "--to", "MicroDVD", fixture("utf16be_bom.txt"), "-o", out}).exitCode, 0);
        const QByteArray expected =
            "\xfe\xff" + QStringEncoder(QStringEncoder::Utf16BE).encode(u"{25}{75}Zaż");
        QCOMPARE(ReadAll(out).left(expected.size()), expected);
    }

    // Bytes that are no UTF-8 in a file with a UTF-8 byte-order mark are saved as U+FFFD: said on stderr.
    void invalidUtf8BytesAreReported() {
        QTemporaryDir dir;
        const QString out = dir.filePath("out.txt");
        const CliRun r = RunCli({"convert", "--to", "DKS", fixture("utf8_bom_invalid.txt"), "-o", out});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(out.toUtf8() + ": 2 byte(s)"), r.err.constData());
        QVERIFY(ReadAll(out).contains("[00:00:03]Dw\xef\xbf\xbd\xef\xbf\xbd\r\n"));
        QCOMPARE(RunCli({"convert", "--to", "DKS", fixture("utf8_bom_crlf.txt"), "-o", out}).err,
                 QByteArray());
    }

    // Detection reads a bounded head: with its address space limited far below a 512 MB file's size, the
    // command still answers from the file's first lines (reading the whole file ran out of memory).
    void detectReadsAHeadOnly() {
#if defined(__SANITIZE_ADDRESS__) || VANTREL_CLANG_ASAN
        QSKIP("the address sanitizer needs an unlimited address space");
#endif
        QTemporaryDir dir;
        const QString big = dir.filePath("big.txt");
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 10; ++i)
            file.write(QStringLiteral("00:00:%1:Linia\r\n").arg(i, 2, 10, QLatin1Char('0')).toLatin1());
        QVERIFY(file.resize(qint64(512) * 1024 * 1024)); // sparse
        file.close();
        CliOptions limited;
        limited.inChild = [] {
            const rlimit limit{256ul * 1024 * 1024, 256ul * 1024 * 1024};
            setrlimit(RLIMIT_AS, &limit);
        };
        const CliRun r = RunCli({"detect", big}, limited);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QString::fromUtf8(r.out), "TMPlayer\t" + big + "\n");
    }

    // A subtitle file over 64 MB is refused before it is read, with its size in the message.
    void oversizedFileRefused() {
        QTemporaryDir dir;
        const QString big = dir.filePath("big.txt");
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("00:00:01:Linia\r\n");
        QVERIFY(file.resize(qint64(64) * 1024 * 1024 + 1)); // sparse
        file.close();
        const QString out = dir.filePath("out.txt");
        const CliRun r = RunCli({"--lang", "English", "convert", "--to", "DKS", big, "-o", out});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(
                     QString(big + " is 64.0 MB; subtitle files larger than 64 MB are not opened").toUtf8()),
                 r.err.constData());
        const CliRun polish = RunCli({"--lang", "polish", "convert", "--to", "DKS", big, "-o", out});
        QVERIFY2(polish.err.contains(
                     QString(big + " ma 64.0 MB; pliki napisów większe niż 64 MB nie są otwierane").toUtf8()),
                 polish.err.constData());
        QVERIFY(!QFile::exists(out));
    }

    void convertDurationAndFps() {
        QTemporaryDir dir;
        const QString out = dir.filePath("out.txt");
        QCOMPARE(RunCli({"convert", "--to", "MediaPlayer 2", "--fps", "10", "--duration", "1",
                         fixture("dks.txt"), "-o", out})
                     .exitCode,
                 0);
        QVERIFY(ReadAll(out).startsWith("[10][20]Pierwsza\r\n[30][40]Druga\r\n"));
    }

    void convertFailuresCreateNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("missing input")
            << QStringList{"convert", "--to", "DKS", "@DIR@/none.txt", "-o", "@OUT@"} << 1;
        QTest::newRow("unknown input format")
            << QStringList{"convert", "--to", "DKS", fixture("tmplayer_leading_space.txt"), "-o", "@OUT@"}
            << 1;
        QTest::newRow("unknown target format")
            << QStringList{"convert", "--to", "SubRip", fixture("dks.txt"), "-o", "@OUT@"} << 2;
        QTest::newRow("bad frame rate")
            << QStringList{"convert", "--to", "MicroDVD", "--fps", "x", fixture("dks.txt"), "-o", "@OUT@"}
            << 1;
        QTest::newRow("no output") << QStringList{"convert", "--to", "DKS", fixture("dks.txt")} << 2;
    }
    void convertFailuresCreateNothing() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        const QString out = dir.filePath("out.txt");
        args.replaceInStrings("@DIR@", dir.path());
        args.replaceInStrings("@OUT@", out);
        const CliRun r = RunCli(args);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(!QFile::exists(out));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    // A generated PowerDivX file whose first row has no end time converts; a row that cannot is named by
    // its line in the file.
    void convertPowerDivXFirstRowWithoutEnd() {
        QTemporaryDir dir;
        const QString in = dir.filePath("pdx.txt");
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{0:00:01}Napisy: ktos\r\n");
        for (int i = 1; i < 10; ++i)
            f.write(
                QStringLiteral("{0:00:%1}{0:00:%2}Linia %3\r\n").arg(i * 5).arg(i * 5 + 1).arg(i).toLatin1());
        f.close();
        const QString out = dir.filePath("out.sub");
        const CliRun r = RunCli({"convert", "--to", "MicroDVD", in, "-o", out});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(ReadAll(out).startsWith("{25}{75}\r\n{125}{175}Linia 1\r\n"), ReadAll(out).constData());
        QCOMPARE(ReadAll(out).count("\r\n"), 10);

        QVERIFY(f.open(QIODevice::Append));
        f.write("{0:00:60}{0:x:61}zly koniec\r\n{0:01:10}{0:01:11}ostatni\r\n");
        f.close();
        // The row's message and its value's are both in the language chosen.
        const CliRun bad = RunCli({"--lang", "English", "convert", "--to", "MicroDVD", in, "-o", out + "2"});
        QCOMPARE(bad.exitCode, 1);
        QVERIFY2(
            bad.err.contains("Row 11 (line 11 of the file, \"{00:00:60}{00:0x:61}zly koniec\"): '0x' is not "
                             "a valid whole number"),
            bad.err.constData());
        const CliRun polish =
            RunCli({"--lang", "polish", "convert", "--to", "MicroDVD", in, "-o", out + "2"});
        QCOMPARE(polish.exitCode, 1);
        QVERIFY2(
            polish.err.contains(QString("Wiersz 11 (linia 11 pliku, \"{00:00:60}{00:0x:61}zly koniec\"): "
                                        "'0x' nie jest poprawną liczbą całkowitą")
                                    .toUtf8()),
            polish.err.constData());
        QVERIFY(!QFile::exists(out + "2"));
    }

    void shiftModes_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("all") << QStringList{"--seconds", "2"}
                             << QByteArray("[00:00:03]Pierwsza\r\n[00:00:05]Druga\r\n[00:00:08]");
        QTest::newRow("from row 2") << QStringList{"--mode", "from", "--row", "2", "--seconds", "2"}
                                    << QByteArray("[00:00:01]Pierwsza\r\n[00:00:05]Druga\r\n[00:00:08]");
        QTest::newRow("up to row 2") << QStringList{"--mode", "to", "--row", "2", "--seconds", "2"}
                                     << QByteArray("[00:00:03]Pierwsza\r\n[00:00:05]Druga\r\n[00:00:06]");
    }
    void shiftModes() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        const QString out = dir.filePath("out.txt");
        const CliRun r = RunCli(QStringList{"shift"} + options + QStringList{fixture("dks.txt"), "-o", out});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(ReadAll(out).startsWith(start), ReadAll(out).constData());
    }

    void rewritingTheInputKeepsEveryLine() {
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt");
        QByteArray bytes;
        for (int i = 1; i <= 10; ++i)
            bytes += "00:00:0" + QByteArray::number(i % 10) + ":line " + QByteArray::number(i) + "\r\n";
        bytes += "a note in no format\r\n";
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        for (const QStringList& command :
             {QStringList{"shift", "--seconds", "1"}, QStringList{"convert", "--to", "DKS"}}) {
            const CliRun r = RunCli(command + QStringList{in, "-o", in});
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains("would be dropped") && r.err.contains("would be re-sorted"),
                     r.err.constData());
            QCOMPARE(ReadAll(in), bytes);
        }
    }

    void outputOntoAPipeIsRefused() {
        QTemporaryDir dir;
        const QString pipe = dir.filePath("out.txt");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        const CliRun r = RunCli({"convert", "--to", "DKS", fixture("dks.txt"), "-o", pipe});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(pipe.toUtf8()), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(QFileInfo(pipe).isFile() == false && QFileInfo(pipe).exists());
        QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                     .size(),
                 1);
    }

    // A named pipe given as a subtitle file is refused at once, not waited on.
    void inputPipeIsRefused_data() {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("detect") << QStringList{"detect"};
        QTest::newRow("convert") << QStringList{"convert", "--to", "DKS"};
        QTest::newRow("shift") << QStringList{"shift", "--seconds", "1"};
    }
    void inputPipeIsRefused() {
        QFETCH(QStringList, command);
        QTemporaryDir dir;
        const QString pipe = dir.filePath("in.txt");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        const CliRun r = RunCli(
            command + QStringList{pipe} +
            (command.first() == "detect" ? QStringList() : QStringList{"-o", dir.filePath("out.txt")}));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(pipe.toUtf8()), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);
    }

    void shiftInvalidTimeFailsWithoutOutput() {
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt");
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 10; ++i)
            f.write(i == 5 ? "30:00:00:zla godzina\r\n" : "00:00:01:a\r\n");
        f.close();
        const CliRun r = RunCli({"shift", "--seconds", "1", in, "-o", dir.filePath("out.txt")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!QFile::exists(dir.filePath("out.txt")));
    }
};

SUBTITLE_TEST_CLASS(SubtitleCliTest)
#include "test_subtitle_cli.moc"
