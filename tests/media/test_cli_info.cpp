/*
 * Runs the command-line tool's info subcommand through RunCli and checks its stdout, stderr and
 * exit status. Text output prints ten labelled lines per file, with a blank line between files.
 * JSON output prints one array holding one object per file, in argument order. A file that cannot
 * be analysed sets the exit status to 1 while the other files are still printed. A command line
 * that cannot be parsed gives status 2.
 */
#include "media_test_support.h"

#include "support/cli_run.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vantrel::test;

class CliInfoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The MP3 file yields a block of labels with empty values and is not treated as a failure: the
    // exit status stays 0 and stderr stays empty.
    void textOutput() {
        const CliRun r = RunCli({QStringLiteral("info"), MediaFixture(QStringLiteral("avi_xvid_mp3.avi")),
                                 MediaFixture(QStringLiteral("audio_sine.mp3"))});
        QCOMPARE(r.exitCode, 0);
        const QString expected =
            QStringLiteral("Rozmiar: 0.05 MB\n"
                           "Kodek Video: XVID - XVID MPEG 4\n"
                           "Rozdzielczość: 64 x 48\n"
                           "FPS: 25.000\n"
                           "Czas trwania: 00:00:02\n"
                           "Video Bitrate: %1\n"
                           "Kodek Audio: MPEG Layer-3 CBR or VBR\n"
                           "Sample Rate: 44100 Hz\n"
                           "Audio Bitrate: 128 Kbit/s\n"
                           "Ilość Kanałów: 2 kanały (Stereo)\n"
                           "\n"
                           "Rozmiar: \nKodek Video: \nRozdzielczość: \nFPS: \nCzas trwania: \n"
                           "Video Bitrate: \nKodek Audio: \nSample Rate: \nAudio Bitrate: \n"
                           "Ilość Kanałów: \n");
        // (49086 / 2 − 16000) / 1024 × 8 = 66.7
        QCOMPARE(r.outText(), expected.arg(QStringLiteral("66 Kbit/s")));
        QCOMPARE(r.errText(), QString());
    }

    void jsonOutput() {
        const QString mpeg = MediaFixture(QStringLiteral("mpeg_mpeg2_mp2.mpg"));
        const QString dvd = MediaFixture(QStringLiteral("dvd_two_titles/VIDEO_TS/VTS_01_0.IFO"));
        const CliRun r = RunCli({QStringLiteral("info"), QStringLiteral("--json"), mpeg, dvd});
        QCOMPARE(r.exitCode, 0);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray files = doc.array();
        QCOMPARE(files.size(), 2);
        const QJsonObject first = files.at(0).toObject();
        QCOMPARE(first.value(QLatin1String("file")).toString(), mpeg);
        QCOMPARE(first.value(QLatin1String("kind")).toInt(), 4);
        QCOMPARE(first.value(QLatin1String("Fps")).toString(), QStringLiteral("29.970"));
        QCOMPARE(first.value(QLatin1String("VideoCodec")).toString(),
                 QStringLiteral("MPEG2 - Microsoft MPEG 2"));
        QCOMPARE(first.value(QLatin1String("Resolution")).toString(), QStringLiteral("96 x 64"));
        QCOMPARE(first.value(QLatin1String("SampleRate")).toString(), QStringLiteral("44100 Hz"));
        // QJsonObject::keys returns its keys sorted, so this list is alphabetical rather than in
        // the order the tool writes them. An added, dropped or renamed member fails here.
        QCOMPARE(first.keys(),
                 (QStringList{"AudioBitrate", "AudioCodec", "Channels", "Duration", "FileSize", "Fps",
                              "Resolution", "SampleRate", "VideoBitrate", "VideoCodec", "file", "kind"}));
        // A DVD with two title sets: the first one is taken.
        const QJsonObject second = files.at(1).toObject();
        // The DVD's title-set IFO is reported as kind 29. Its 720 x 576 is the first title set's
        // resolution, while dvdTitleChoice shows the second set is 352 x 240.
        QCOMPARE(second.value(QLatin1String("kind")).toInt(), 29);
        QCOMPARE(second.value(QLatin1String("Resolution")).toString(), QStringLiteral("720 x 576"));
        // The same input gives the same bytes.
        QCOMPARE(RunCli({QStringLiteral("info"), QStringLiteral("--json"), mpeg, dvd}).outText(),
                 r.outText());
    }

    void dvdTitleChoice_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("resolution");
        // --title picks a title set by its number in VIDEO_TS.IFO. A number past the last set
        // gives status 1 and an empty resolution line, and stderr includes the second set's line
        // with its time, as checked below.
        QTest::newRow("second title set") << "2" << 0 << "352 x 240";
        QTest::newRow("first title set") << "1" << 0 << "720 x 576";
        QTest::newRow("no such title set") << "3" << 1 << "";
    }
    void dvdTitleChoice() {
        QFETCH(QString, title);
        QFETCH(int, exitCode);
        QFETCH(QString, resolution);
        const CliRun r = RunCli({QStringLiteral("info"), QStringLiteral("--title"), title,
                                 MediaFixture(QStringLiteral("dvd_two_titles/VIDEO_TS/VIDEO_TS.IFO"))});
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.outText().contains(QStringLiteral("Rozdzielczość: %1\n").arg(resolution)),
                 qPrintable(r.outText()));
        if (exitCode != 0)
            QVERIFY(r.errText().contains(QLatin1String("VTS_02_0.IFO: Time: 00:00:01")));
    }

    // A file that could not be analysed is one line on stderr naming it; the others are still printed,
    // and the exit status says that something failed.
    void failedFileEndsWithAnError_data() {
        QTest::addColumn<QString>("bad");
        QTest::newRow("too short to recognise") << MediaFixture(QStringLiteral("bad_short.bin"));
        QTest::newRow("header cut short") << MediaFixture(QStringLiteral("bad_avi_truncated.avi"));
        QTest::newRow("missing") << QStringLiteral("/nonexistent/a.avi");
        QTest::newRow("named pipe") << QStringLiteral("PIPE");
    }
    void failedFileEndsWithAnError() {
        QFETCH(QString, bad);
        QTemporaryDir dir;
        if (bad == QLatin1String("PIPE")) {
            // The PIPE row is swapped for a named pipe created in the temporary folder: a path
            // that exists but is not a regular file. In text mode the bad file comes first and in
            // JSON mode it comes last, so both orders show that the good file's output survives.
            bad = dir.filePath(QStringLiteral("film.avi"));
            QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0644), 0);
        }
        const QString good = MediaFixture(QStringLiteral("avi_xvid_mp3.avi"));
        const CliRun r = RunCli({QStringLiteral("info"), bad, good});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.outText().contains(QLatin1String("Kodek Video: XVID - XVID MPEG 4")),
                 qPrintable(r.outText()));
        // Exactly one newline on stderr means the failure is reported as a single line. That line
        // must start with the tool and subcommand name and must contain the failing path.
        QCOMPARE(r.errText().count(QLatin1Char('\n')), 1);
        QVERIFY2(r.errText().startsWith(QStringLiteral("vantrel-cli info: ")) && r.errText().contains(bad),
                 qPrintable(r.errText()));
        const CliRun json = RunCli({QStringLiteral("info"), QStringLiteral("--json"), good, bad});
        QCOMPARE(json.exitCode, 1);
        // In JSON the failed file still gets its own array entry, marked by a non-empty "error"
        // member that the good entry lacks.
        const QJsonArray files = QJsonDocument::fromJson(json.out).array();
        QCOMPARE(files.size(), 2);
        QVERIFY(!files.at(0).toObject().contains(QLatin1String("error")));
        QVERIFY(!files.at(1).toObject().value(QLatin1String("error")).toString().isEmpty());
    }

    void badCommandLines_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errorPart");
        // Status 2 marks a command line that could not be parsed: no file, --title with a
        // non-number or with 0, or an unknown option. A well-formed line naming a missing file
        // gives 1 instead, like any other file that fails.
        QTest::newRow("no file") << QStringList{"--json"} << 2 << "no file";
        QTest::newRow("title without number") << QStringList{"--title", "x", "a.avi"} << 2 << "--title";
        QTest::newRow("title zero") << QStringList{"--title", "0", "a.avi"} << 2 << "--title";
        QTest::newRow("unknown option") << QStringList{"--fast", "a.avi"} << 2 << "--fast";
        QTest::newRow("missing file") << QStringList{"/nonexistent/a.avi"} << 1 << "/nonexistent/a.avi";
    }
    void badCommandLines() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, errorPart);
        const CliRun r = RunCli(QStringList{QStringLiteral("info")} + args);
        QCOMPARE(r.exitCode, exitCode);
        // Only part of the error text is matched, so the words around it are free to change.
        QVERIFY2(r.errText().contains(errorPart), qPrintable(r.errText()));
    }
};

// Registers CliInfoTest during static initialisation, so the shared main runs it.
VANTREL_MEDIA_TEST(CliInfoTest)
#include "test_cli_info.moc"
