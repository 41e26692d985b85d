#include "apps_helpers.h"
#include "support/file_bytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The relay and the installer answer --help, --version and --print-paths, and refuse what they do not
// know, without a window; the relay's own command line keeps its meaning whatever it holds.
namespace {

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs program as from a plain terminal: no display, no platform chosen.
Finished runWithoutDisplay(const QString& program, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VANTREL_BIN_DIR "/") + program, arguments);
    Finished finished;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return finished;
    finished.exitCode = process.exitCode();
    finished.out = QString::fromUtf8(process.readAllStandardOutput());
    finished.err = QString::fromUtf8(process.readAllStandardError());
    return finished;
}

} // namespace

class SmallProgramsTest : public QObject {
    Q_OBJECT

private slots:
    void answeredWithoutDisplay_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // what the output begins with
        QTest::addColumn<QString>("err");
        const QString none;
        const QString version = QStringLiteral(VANTREL_VERSION_TEXT);
        for (const char* name : {"Ferrolin", "QuorrelReg"}) {
            const QString program = QString::fromLatin1(name);
            const auto row = [&program](const char* what) -> QTestData& {
                return QTest::addRow("%s %s", qPrintable(program), what);
            };
            row("help") << program << QStringList{"--help"} << 0 << QStringLiteral("Usage: ") + program
                        << none;
            row("version") << program << QStringList{"--version"} << 0 << program + QLatin1Char(' ') + version
                           << none;
            row("version after toolkit options")
                << program << QStringList{"-platform", "xcb", "--style=fusion", "--version"} << 0
                << program + QLatin1Char(' ') + version << none;
            row("unknown option") << program << QStringList{"--frobnicate"} << 2 << none
                                  << program +
                                         QStringLiteral(": Unknown option --frobnicate. The options are "
                                                        "listed by: ") +
                                         program + QStringLiteral(" --help\n");
        }
        QTest::newRow("Ferrolin paths") << QStringLiteral("Ferrolin") << QStringList{"--print-paths"} << 0
                                        << QStringLiteral("running programs: /") << none;
        QTest::newRow("QuorrelReg paths") << QStringLiteral("QuorrelReg") << QStringList{"--print-paths"} << 0
                                          << QStringLiteral("library: " VANTREL_BIN_DIR "/libQuorrel.so\n"
                                                            "registration store: /")
                                          << none;
        QTest::newRow("QuorrelReg option after a mistake")
            << QStringLiteral("QuorrelReg") << QStringList{"--help", "--frobnicate"} << 0
            << QStringLiteral("Usage: QuorrelReg") << none;
        QTest::newRow("QuorrelReg takes no file")
            << QStringLiteral("QuorrelReg") << QStringList{"Quorrel.dll"} << 2 << none
            << QStringLiteral("QuorrelReg: Unexpected argument Quorrel.dll. The options are listed by: "
                              "QuorrelReg --help\n");
        QTest::newRow("QuorrelReg unknown short option")
            << QStringLiteral("QuorrelReg") << QStringList{"-x"} << 2 << none
            << QStringLiteral(
                   "QuorrelReg: Unknown option -x. The options are listed by: QuorrelReg --help\n");
    }

    void answeredWithoutDisplay() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Finished finished = runWithoutDisplay(program, arguments);
        QVERIFY2(finished.exitCode == exitCode, qPrintable(finished.err));
        QVERIFY2(finished.out.startsWith(out), qPrintable(finished.out));
        QCOMPARE(finished.out.isEmpty(), out.isEmpty());
        QCOMPARE(finished.err, err);
    }

    // The help names every option the program takes, each on its own line.
    void helpListsTheOptions_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("Ferrolin") << QStringLiteral("Ferrolin");
        QTest::newRow("QuorrelReg") << QStringLiteral("QuorrelReg");
    }

    void helpListsTheOptions() {
        QFETCH(QString, program);
        const Finished help = runWithoutDisplay(program, {QStringLiteral("--help")});
        for (const char* option : {"--help", "--version", "--print-paths"}) {
            QVERIFY2(help.out.contains(QStringLiteral("\n  ") + QLatin1String(option) + QLatin1Char(' ')),
                     option);
            QCOMPARE(runWithoutDisplay(program, {QLatin1String(option)}).exitCode, 0);
        }
    }

    // Option-like words in the relay's target, program or file places are the peer's own: they reach
    // the started program as files. A leading "--" lets a target name begin with "--".
    void relayArgumentsKeepTheirMeaning_data() {
        QTest::addColumn<QStringList>("arguments"); // "@" stands for the started program
        QTest::addColumn<QStringList>("files");     // as the started program receives them
        QTest::newRow("option-like file names") << QStringList{"subtitlemutex", "@", "--help", "--frobnicate"}
                                                << QStringList{"--help", "--frobnicate"};
        QTest::newRow("end of options before a target")
            << QStringList{"--", "--odd-target", "@", "a.avi"} << QStringList{"a.avi"};
        QTest::newRow("target named like a short option")
            << QStringList{"-x", "@", "b.txt"} << QStringList{"b.txt"};
    }

    void relayArgumentsKeepTheirMeaning() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("record.txt"));
        qputenv(apps_test::kRecordVariable, QFile::encodeName(record));
        arguments.replace(arguments.indexOf(QStringLiteral("@")), QCoreApplication::applicationFilePath());
        QProcess relay;
        relay.setWorkingDirectory(dir.path());
        relay.start(QStringLiteral(VANTREL_BIN_DIR "/Ferrolin"), arguments);
        const bool ended = relay.waitForFinished(30000);
        qunsetenv(apps_test::kRecordVariable);
        QVERIFY(ended);
        QCOMPARE(relay.exitCode(), 0);
        QCOMPARE(relay.readAllStandardError(), QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 15000);
        QStringList expected;
        for (const QString& file : std::as_const(files))
            expected << QDir(dir.path()).absoluteFilePath(file);
        QCOMPARE(vantrel::test::ReadLines(record).mid(1), expected);
    }
};

std::unique_ptr<QObject> makeSmallProgramsTest() {
    return std::make_unique<SmallProgramsTest>();
}

#include "test_small_programs.moc"
