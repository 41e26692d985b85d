// The settings file shared with other programs: a second Vantrel that saved it meanwhile, a file far too
// large to be settings, stray bytes that a rewrite would lose.
#include "config_test_helpers.h"

#include "core/config/language.h"
#include "core/config/options.h"
#include "core/util/encodings.h"
#include "core/util/ini_file.h"
#include "support/file_bytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vantrel;
using vantrel::test::ReadAll;
using vantrel::test::WriteAll;
using vantrel::testing::writeCp1250;

namespace {

// Keeps everything one load produces together, including the baseline that a later merging save
// needs.
struct Loaded {
    TOptions options;
    NfoFields nfo;
    ExportFields exp;
    SettingsLoadResult result;
};

Loaded load(const SettingsEnvironment& env) {
    Loaded l;
    l.result = LoadSettings(env, l.options, l.nfo, l.exp);
    return l;
}

// The catalogue stays marked not installed, so only the program's own settings file is involved.
SettingsEnvironment envOf(const QTemporaryDir& dir) {
    SettingsEnvironment env;
    env.programFolder = dir.path();
    env.canWrite = true;
    return env;
}

QString valueIn(const QString& folder, const QString& key) {
    const IniFile ini(SettingsFilePath(folder));
    return ini.ReadString(QStringLiteral("OPTIONS"), key, QStringLiteral("<none>"));
}

// Sets one option of the record by its settings key, as the options dialog or the editor would.
void setOption(TOptions& options, const QString& key, const QString& value) {
    // Only the four keys the sharing tests use are known; any other key fails the running test.
    // AutoTech becomes true only for the exact text "1".
    if (key == QLatin1String("ADDName"))
        options.ADDName = value;
    else if (key == QLatin1String("LineSize"))
        options.LineSize = value.toInt();
    else if (key == QLatin1String("AutoTech"))
        options.AutoTech = value == QLatin1String("1");
    else if (key == QLatin1String("Width"))
        options.Width = value.toInt();
    else
        QFAIL(qPrintable(QStringLiteral("no such option in the test: ") + key));
}

// A file another program left: 300 MiB of nothing, made without writing them (a sparse file).
void makeHugeFile(const QString& path) {
    // Only the first bytes hold data, and the size is far past what LoadSettings accepts.
    QVERIFY(vantrel::test::WriteSparseFile(path, qint64(300) * 1024 * 1024,
                                           {{0, "[OPTIONS]\r\nADDName=huge\r\n"}}));
}

} // namespace

namespace settings_sharing {

// The second program of the tests: this executable started as
//   --change-setting FOLDER KEY VALUE
// loads the settings of FOLDER, changes one option and saves them as a closing Vantrel does.
int runHelper(const QStringList& args) {
    // The check needs the program path plus exactly four arguments. Returning -1 tells main to run
    // the tests as usual; 0 and 2 become the helper process's exit code.
    if (args.size() != 5 || args[1] != QLatin1String("--change-setting"))
        return -1;
    SettingsEnvironment env;
    env.programFolder = args[2];
    env.canWrite = true;
    TOptions options;
    NfoFields nfo;
    ExportFields exp;
    // The baseline from this load is passed to the save, so the helper merges with the file just
    // as a closing program would.
    const SettingsLoadResult loaded = LoadSettings(env, options, nfo, exp);
    setOption(options, args[3], args[4]);
    try {
        // The result is ignored; a failure counts only when it arrives as an Error.
        SaveSettings(env, options, nfo, exp, loaded.baseline);
    } catch (const Error& e) {
        qWarning("%s", qPrintable(e.message()));
        return 2;
    }
    return 0;
}

} // namespace settings_sharing

class SettingsSharingTest : public QObject {
    Q_OBJECT

private slots:
    // Rule per key: a side that left the key unchanged takes the other's value. Equal changes
    // agree. Differing changes keep the value already in the file and report one conflict. Width
    // is the exception: this run's value wins without a conflict.
    void closingSaveMergesWithAnotherProgramsSave_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("ours");   // empty: this run leaves it as loaded
        QTest::addColumn<QString>("theirs"); // empty: the other program leaves it
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("conflict");
        QTest::newRow("other program changed, this run did not")
            << QStringLiteral("ADDName") << QString() << QStringLiteral("inny") << QStringLiteral("inny")
            << false;
        QTest::newRow("this run changed, other program did not")
            << QStringLiteral("ADDName") << QStringLiteral("nasz") << QString() << QStringLiteral("nasz")
            << false;
        QTest::newRow("both changed to the same value")
            << QStringLiteral("LineSize") << QStringLiteral("70") << QStringLiteral("70")
            << QStringLiteral("70") << false;
        QTest::newRow("both changed differently: the saved value stays")
            << QStringLiteral("LineSize") << QStringLiteral("70") << QStringLiteral("80")
            << QStringLiteral("80") << true;
        QTest::newRow("window place: the window closed last wins")
            << QStringLiteral("Width") << QStringLiteral("900") << QStringLiteral("800")
            << QStringLiteral("900") << false;
    }
    // The flow: write a start file, load it and keep the baseline. Optionally let a second process
    // change one key and save. Then change this run's copy and save against the baseline.
    void closingSaveMergesWithAnotherProgramsSave() {
        QFETCH(QString, key);
        QFETCH(QString, ours);
        QFETCH(QString, theirs);
        QFETCH(QString, expected);
        QFETCH(bool, conflict);
        QTemporaryDir dir;
        writeCp1250(SettingsFilePath(dir.path()),
                    {QStringLiteral("[OPTIONS]"), QStringLiteral("ADDName=start"),
                     QStringLiteral("LineSize=60"), QStringLiteral("Width=480")});
        Loaded mine = load(envOf(dir));
        if (!theirs.isEmpty()) {
            QProcess other;
            other.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--change-setting"), dir.path(), key, theirs});
            // Waits up to 30000 ms for the helper, then checks its exit code and that its value
            // reached the file before this run saves.
            QVERIFY(other.waitForFinished(30000));
            QCOMPARE(other.exitCode(), 0);
            QCOMPARE(valueIn(dir.path(), key), theirs);
        }
        if (!ours.isEmpty())
            setOption(mine.options, key, ours);
        const SettingsSaveResult saved =
            SaveSettings(envOf(dir), mine.options, mine.nfo, mine.exp, mine.result.baseline);
        QVERIFY(saved.written);
        QCOMPARE(valueIn(dir.path(), key), expected);
        QCOMPARE(saved.conflicts.size(), conflict ? 1 : 0);
        if (conflict) {
            // A conflict names the key, the value left in the file (the other program's) and this
            // run's value that was dropped.
            QCOMPARE(saved.conflicts[0].key, key);
            QCOMPARE(saved.conflicts[0].keptValue, theirs);
            QCOMPARE(saved.conflicts[0].droppedValue, ours);
        }
    }

    void anotherProgramsChangeSurvivesThisRunsOtherChanges() {
        // Both programs changed something, each a different key: the file ends with both.
        QTemporaryDir dir;
        writeCp1250(SettingsFilePath(dir.path()),
                    {QStringLiteral("[OPTIONS]"), QStringLiteral("ADDName=start")});
        Loaded mine = load(envOf(dir));
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--change-setting"), dir.path(), QStringLiteral("ADDName"),
                     QStringLiteral("z drugiego okna")});
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);
        // This run changes only keys the other program did not touch, so nothing conflicts and all
        // three values end in the file.
        mine.options.AutoTech = false;
        mine.options.LineSize = 33;
        const SettingsSaveResult saved =
            SaveSettings(envOf(dir), mine.options, mine.nfo, mine.exp, mine.result.baseline);
        QVERIFY(saved.conflicts.isEmpty());
        QCOMPARE(valueIn(dir.path(), QStringLiteral("ADDName")), QStringLiteral("z drugiego okna"));
        QCOMPARE(valueIn(dir.path(), QStringLiteral("AutoTech")), QStringLiteral("0"));
        QCOMPARE(valueIn(dir.path(), QStringLiteral("LineSize")), QStringLiteral("33"));
    }

    // The file's first bytes and modification time are taken before loading so the test can prove
    // later that nothing touched the file.
    void hugeSettingsFileIsRefusedAndKept() {
        QTemporaryDir dir;
        const QString path = SettingsFilePath(dir.path());
        makeHugeFile(path);
        const QByteArray head = ReadAll(path).left(64);
        const QDateTime modified = QFileInfo(path).lastModified();

        Loaded mine = load(envOf(dir));
        // The oversized file is refused with kIniFileTooLarge and this run falls back to default
        // options.
        QVERIFY(mine.result.settingsRefused.has_value());
        QCOMPARE(mine.result.settingsRefused->key(), kIniFileTooLarge);
        QCOMPARE(mine.options.ADDName, TOptions().ADDName); // defaults for this run
        QCOMPARE(mine.options.Width, TOptions().Width);

        mine.options.ADDName = QStringLiteral("changed");
        const SettingsSaveResult saved =
            SaveSettings(envOf(dir), mine.options, mine.nfo, mine.exp, mine.result.baseline);
        // Even with a changed option the save writes nothing over a refused file; size,
        // modification time and first bytes all stay as they were.
        QVERIFY(!saved.written);
        QCOMPARE(QFileInfo(path).size(), qint64(300) * 1024 * 1024);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
        QCOMPARE(ReadAll(path).left(64), head);
    }

    void hugeLanguageFileIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/LanguageVT/english.lng");
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("[Messages]\r\nUwaga=Warning\r\n") > 0);
            // resize extends the file to 300 MiB after the short text, so the real content is only
            // at its start.
            QVERIFY(file.resize(qint64(300) * 1024 * 1024));
        }
        TLanguage language;
        language.setLanguageFile(path);
        // A refused language file makes LookupMessage return the key itself, fileFailure record
        // why, and the header name read as "?".
        QCOMPARE(language.LookupMessage(QStringLiteral("Uwaga")), QStringLiteral("Uwaga"));
        QVERIFY(language.fileFailure().has_value());
        QCOMPARE(language.fileFailure()->key(), kIniFileTooLarge);
        QCOMPARE(ReadLanguageHeader(path).Name, QStringLiteral("?"));
    }

    void fileAtTheLimitIsStillRead() {
        QTemporaryDir dir;
        const QString path = SettingsFilePath(dir.path());
        // The ';' starts a comment line that the padding fills, so the file is exactly
        // kMaxIniFileBytes long and still valid. This shows the limit itself is allowed.
        QByteArray bytes = "[OPTIONS]\r\nADDName=limit\r\n;";
        bytes.append(kMaxIniFileBytes - bytes.size(), 'x');
        QVERIFY(WriteAll(path, bytes));
        const Loaded mine = load(envOf(dir));
        QVERIFY(!mine.result.settingsRefused.has_value());
        QCOMPARE(mine.options.ADDName, QStringLiteral("limit"));
    }

    void strayBytesAreNeverRewrittenSilently() {
        // A file as the program writes it, then made UTF-8 (with its BOM) with one byte in a value that
        // is no UTF-8.
        QTemporaryDir dir;
        const QString path = SettingsFilePath(dir.path());
        TOptions written;
        written.ADDName = QStringLiteral("a~b");
        QVERIFY(SaveSettings(envOf(dir), written, {}, {}));
        QByteArray bytes = ReadAll(path);
        QVERIFY(bytes.contains("ADDName=a~b"));
        // The literal is split because "\xFFb" would read b as one more hex digit of the escape.
        bytes.replace("a~b", "a\xFF"
                             "b");
        bytes.prepend("\xEF\xBB\xBF");
        QVERIFY(WriteAll(path, bytes));

        // Nothing changed: nothing to write, and no complaint either.
        Loaded unchanged = load(envOf(dir));
        const SettingsSaveResult saved = SaveSettings(envOf(dir), unchanged.options, unchanged.nfo,
                                                      unchanged.exp, unchanged.result.baseline);
        // A save with no change reports success and leaves the file byte for byte as it was, BOM
        // and stray byte included.
        QVERIFY(saved.written);
        QCOMPARE(ReadAll(path), bytes);

        Loaded mine = load(envOf(dir));
        // A real change forces a rewrite, which must stop with kIniFileStrayBytes rather than lose
        // the byte that is not valid UTF-8.
        mine.options.LineSize = 61;
        try {
            SaveSettings(envOf(dir), mine.options, mine.nfo, mine.exp, mine.result.baseline);
            // Reached only if SaveSettings returned instead of throwing.
            QFAIL("the save went through");
        } catch (const FileError& e) {
            QCOMPARE(e.key(), kIniFileStrayBytes);
        }
        // After the refused save the file is still exactly the bytes written before.
        QCOMPARE(ReadAll(path), bytes);
    }
};

// Registered with main like the other test factories; main owns the returned object.
QObject* createSettingsSharingTest() {
    return new SettingsSharingTest;
}

#include "test_settings_sharing.moc"
