#include "test_helpers.h"

#include "support/cli_run.h"
#include "support/small_disk.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace vantrel::testing;
using vantrel::test::CliOptions;
using vantrel::test::CliRun;
using vantrel::test::RunCli;

namespace {

// Names, sizes and modification times of everything in dir.
QStringList Snapshot(const QDir& dir) {
    QStringList out;
    for (const QFileInfo& fi :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        out << QStringLiteral("%1 %2 %3")
                   .arg(fi.fileName())
                   .arg(fi.size())
                   .arg(fi.lastModified().toMSecsSinceEpoch());
    return out;
}

// Waits until a file written now would carry a later modification time than anything in dir (the file
// system's clock is coarser than the machine's): a write would then show in a snapshot.
bool UntilWritesShowLater(const QDir& dir) {
    qint64 newest = 0;
    for (const QFileInfo& fi : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        newest = std::max(newest, fi.lastModified().toMSecsSinceEpoch());
    QTemporaryDir probes;
    const QString probe = probes.filePath(QStringLiteral("probe"));
    return QTest::qWaitFor(
        [&] { return WriteAll(probe, "x") && QFileInfo(probe).lastModified().toMSecsSinceEpoch() > newest; },
        5000);
}

} // namespace

class CliRenameTest : public QObject {
    Q_OBJECT

private slots:
    void dryRunTouchesNothing() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PlaceFilms(dir, {"a.avi", "b.AVI"});
        QVERIFY(WriteAll(dir.filePath("x.txt"), "00:00:01:x\r\n"));
        QVERIFY(WriteAll(dir.filePath("Matrix CD2.AVI"), "taken"));
        const QStringList before = Snapshot(dir);
        QVERIFY(UntilWritesShowLater(dir));
        const CliRun r =
            RunCli(QStringList{"rename", "--title", "Matrix", "--dry-run", "--nfo-fields",
                               "nfoFPS,nfoSUBTYPE", "--films", "a.avi", "b.AVI", "--subs", "x.txt"},
                   CliOptions(dir.path()));
        QCOMPARE(Snapshot(dir), before);
        // the taken name is foreseen, so a script learns it before anything happens
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(
            r.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QStringList({"dry run: nothing is changed", "film: a.avi -> Matrix CD1.avi",
                         "film: b.AVI -> Matrix CD2.AVI (would fail: A file of that name already exists.)",
                         "subtitle: x.txt -> Matrix.txt", "nfo: Matrix CD1.nfo", "nfo: b.nfo"}));
    }

    // One command speaks one language: the engine's messages pass through the same language file as the
    // command's own, chosen by the locale or by --lang.
    void messagesInOneLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("lang");
        QTest::addColumn<QStringList>("expected");
        const QStringList english{
            "dry run: nothing is changed",
            "film: b.avi -> Matrix.avi (would fail: A file of that name already exists.)"};
        const QStringList polish{"próba: nic nie zostaje zmienione",
                                 "film: b.avi -> Matrix.avi (nie uda się: Plik o tej nazwie już istnieje.)"};
        QTest::newRow("English locale") << "C.UTF-8" << QStringList() << english;
        QTest::newRow("Polish locale") << "pl_PL.UTF-8" << QStringList() << polish;
        QTest::newRow("--lang Polish in an English locale")
            << "C.UTF-8" << QStringList{"--lang", "polish"} << polish;
        QTest::newRow("--lang English in a Polish locale")
            << "pl_PL.UTF-8" << QStringList{"--lang", "English"} << english;
    }
    void messagesInOneLanguage() {
        QFETCH(QString, locale);
        QFETCH(QStringList, lang);
        QFETCH(QStringList, expected);
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PlaceFilms(dir, {"b.avi", "Matrix.avi"});
        const CliRun r =
            RunCli(QStringList{"rename"} + lang +
                       QStringList{"--title", "Matrix", "--dry-run", "--no-nfo", "--films", "b.avi"},
                   CliOptions(dir.path(), locale));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    }

    // A wrong language, and Qt's own complaint about a translation that lost its "%1", each give one line
    // of the command's own and nothing else.
    void languageProblemsAreOneLine() {
        QTemporaryDir tmp;
        const CliRun unknown =
            RunCli(QStringList{"rename", "--lang", "Klingon", "--title", "M", "--films", "a.avi"},
                   CliOptions(tmp.path()));
        QCOMPARE(unknown.exitCode, 2);
        QCOMPARE(unknown.errText(), QStringLiteral("vantrel-cli: no language file Klingon\n"));

        const QString file = tmp.filePath("Short.lng");
        QVERIFY(WriteAll(file, "[Messages]\r\nunknown option %1=an unknown option\r\n"));
        const CliRun bad =
            RunCli(QStringList{"rename", "--lang", file, "--title", "M", "--fast", "--films", "a.avi"},
                   CliOptions(tmp.path()));
        QCOMPARE(bad.exitCode, 2);
        QCOMPARE(bad.errText(), QStringLiteral("vantrel-cli rename: an unknown option\n"));
    }

    void renamesAndWritesNfoFiles() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PlaceFilms(dir, {"a.avi", "b.AVI"});
        QVERIFY(QFile::copy(Fixture("tmplayer.txt"), dir.filePath("x.txt")));
        const CliRun r =
            RunCli(QStringList{"rename", "--title", "Matrix", "--local-title", "Macierz", "--use-local",
                               "--suffix", "Pl sub", "--nfo-fields", "nfoSUBTYPE", "--films",
                               dir.filePath("a.avi"), dir.filePath("b.AVI"), "--subs", dir.filePath("x.txt")},
                   CliOptions(dir.path()));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.errText(), QString());
        QCOMPARE(Listing(dir),
                 QStringList({"Macierz CD1 Plsub.avi", "Macierz CD1 Plsub.nfo", "Macierz CD2 Plsub.AVI",
                              "Macierz CD2 Plsub.nfo", "Macierz Plsub.txt"}));
        QVERIFY(r.outText().contains(dir.filePath("a.avi") + " -> " + dir.filePath("Macierz CD1 Plsub.avi")));
        QVERIFY(r.outText().contains("nfo: " + dir.filePath("Macierz CD2 Plsub.nfo")));
        const QByteArray nfo = ReadAll(dir.filePath("Macierz CD1 Plsub.nfo"));
        QVERIFY(nfo.startsWith("Tytu\xb3 oryginalny: Matrix\r\nTytu\xb3 lokalny: Macierz\r\n"));
        QVERIFY(nfo.endsWith("Typ napis\xf3w: TMPlayer\r\n"));
        // the same input gives the same output a second time (nothing left to rename)
        const CliRun again =
            RunCli(QStringList{"rename", "--title", "Matrix", "--local-title", "Macierz", "--use-local",
                               "--suffix", "Pl sub", "--no-nfo", "--films",
                               dir.filePath("Macierz CD1 Plsub.avi"), dir.filePath("Macierz CD2 Plsub.AVI")},
                   CliOptions(dir.path()));
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(again.outText(), QString());
    }

    // A script learns of films and subtitle files that do not pair, and of NFO files replaced, before
    // and after anything is done.
    void dryRunWarnsAndRunNamesReplacedNfoFiles() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PlaceFilms(dir, {"a.avi", "b.avi", "c.avi"});
        for (const char* s : {"1.txt", "2.txt", "3.txt", "4.txt"})
            QVERIFY(WriteAll(dir.filePath(s), "x"));
        const QStringList set{"--films", "a.avi", "b.avi", "c.avi", "--subs",
                              "1.txt",   "2.txt", "3.txt", "4.txt"};
        const CliRun plan = RunCli(QStringList{"rename", "--title", "Matrix", "--no-tech", "--dry-run"} + set,
                                   CliOptions(dir.path()));
        QCOMPARE(plan.exitCode, 0);
        QCOMPARE(plan.errText(),
                 QStringLiteral(
                     "vantrel-cli rename: 3 films but 4 subtitle files: not every film has its subtitles\n"));

        QCOMPARE(RunCli(QStringList{"rename", "--title", "Matrix", "--no-tech", "--films", "a.avi"},
                        CliOptions(dir.path()))
                     .exitCode,
                 0);
        const CliRun again =
            RunCli(QStringList{"rename", "--title", "Reloaded", "--no-tech", "--films", "Matrix.avi"},
                   CliOptions(dir.path()));
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(
            again.outText().contains(QStringLiteral("nfo: Matrix.nfo removed, replaced by Reloaded.nfo\n")),
            qPrintable(again.outText()));
        QVERIFY(!dir.exists("Matrix.nfo"));
        QVERIFY(dir.exists("Reloaded.nfo"));
    }

    void failedRenameExitsNonZero() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PlaceFilms(dir, {"a.avi"});
        QVERIFY(WriteAll(dir.filePath("Matrix.avi"), "taken"));
        const CliRun r =
            RunCli(QStringList{"rename", "--title", "Matrix", "--no-tech", "--no-nfo", "--films", "a.avi"},
                   CliOptions(dir.path()));
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.errText().contains("a.avi -> Matrix.avi"));
        QCOMPARE(ReadAll(dir.filePath("Matrix.avi")), QByteArray("taken"));
        QVERIFY(dir.exists("a.avi"));
    }

    void fullDiskLeavesNoEmptyNfoFiles() {
        SmallDisk disk(128 * 1024);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.skipReason()));
        QDir dir(disk.path());
        PlaceFilms(dir, {"a.avi", "b.avi"});
        QVERIFY(disk.fill());
        const CliRun r =
            RunCli(QStringList{"rename", "--title", "Matrix", "--no-tech", "--films", "a.avi", "b.avi"},
                   CliOptions(dir.path()));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.errText().contains("Matrix CD1.nfo"), qPrintable(r.errText()));
        QVERIFY2(!r.outText().contains("nfo:"), qPrintable(r.outText())); // nothing is reported as written
        // The renames before the NFO step stay done; no NFO file, empty or cut, is left.
        QCOMPARE(dir.entryList(QDir::Files, QDir::Name), QStringList({"Matrix CD1.avi", "Matrix CD2.avi"}));
    }

    void wrongCommandLineIsRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no films") << QStringList{"--title", "Matrix", "--subs", "x.txt"};
        QTest::newRow("no title") << QStringList{"--films", "a.avi"};
        QTest::newRow("unknown field")
            << QStringList{"--title", "M", "--nfo-fields", "nfoFOO", "--films", "a.avi"};
        QTest::newRow("unknown option") << QStringList{"--title", "M", "--force", "--films", "a.avi"};
        QTest::newRow("title without value") << QStringList{"--films", "a.avi", "--title"};
    }
    void wrongCommandLineIsRefused() {
        QFETCH(QStringList, args);
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PlaceFilms(dir, {"a.avi"});
        const CliRun r = RunCli(QStringList{"rename"} + args, CliOptions(dir.path()));
        QCOMPARE(r.exitCode, 2);
        QVERIFY(!r.errText().isEmpty());
        QCOMPARE(Listing(dir), QStringList{"a.avi"});
    }
};

int RunCliRenameTests(int argc, char** argv) {
    CliRenameTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_cli_rename.moc"
