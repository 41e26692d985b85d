// Installs the build into a temporary prefix and runs the installed programs from there, as a user of
// the installed package would.
#include "ipc_test_support.h"

#include "core/platform/named_mutex.h"
#include "ipc/wire_folder.h"
#include "support/file_bytes.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using ipc_test::Background;
using ipc_test::kRawPeer;
using ipc_test::kTestTarget;
using ipc_test::runToEnd;
using vantrel::test::ReadLines;

namespace {

const QString kVersion = QStringLiteral(VANTREL_VERSION_TEXT);

QString fourPartVersion() {
    QStringList parts = kVersion.split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.join(QLatin1Char('.'));
}

bool setMode(const QString& path, QFileDevice::Permissions permissions) {
    return QFile::setPermissions(path, permissions);
}

const auto kReadOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                             QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
const auto kOpenFolder = kReadOnlyFolder | QFileDevice::WriteOwner;

} // namespace

// The arguments a process was started with, from /proc.
QList<QByteArray> ProcessArguments(qint64 pid) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll().split('\0') : QList<QByteArray>();
}

class InstallTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QString prefix_;

    QString installed(const QString& relative) const { return QDir(prefix_).filePath(relative); }

private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        // Everyone may pass through, so the installed programs can also be run as another user.
        QVERIFY(setMode(root_.path(), kOpenFolder));
        prefix_ = root_.filePath(QStringLiteral("prefix"));
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(CMAKE_COMMAND),
                      {"--install", QStringLiteral(VANTREL_BUILD_DIR), "--prefix", prefix_});
        QVERIFY(install.waitForFinished(300000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    }

    void cleanupTestCase() { setMode(installed(QStringLiteral("bin")), kOpenFolder); }

    void filesInStandardPlaces_data() {
        QTest::addColumn<QString>("path");
        for (const char* path :
             {"bin/Vantrel", "bin/Ferrolin", "bin/QuorrelReg", "bin/vantrel-cli",
              "share/vantrel/LanguageVT/Polish.lng", "share/vantrel/LanguageVT/English.lng",
              "share/applications/org.tervane.Vantrel.desktop",
              "share/icons/hicolor/scalable/apps/org.tervane.Vantrel.svg",
              "share/metainfo/org.tervane.Vantrel.metainfo.xml", "share/man/man1/Vantrel.1.gz",
              "share/man/man1/vantrel-cli.1.gz", "share/man/man1/Ferrolin.1.gz",
              "share/man/man1/QuorrelReg.1.gz", "share/bash-completion/completions/vantrel-cli"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void filesInStandardPlaces() {
        QFETCH(QString, path);
        const QFileInfo file(installed(path));
        QVERIFY2(file.isFile(), qPrintable(file.filePath()));
        if (path.startsWith(QLatin1String("bin/")))
            QVERIFY(file.isExecutable());
    }

    // An installed program keeps its settings in the per-user data folder, whether or not its bin/
    // may be written (a prefix in the user's home, or root), and finds the shipped language files in
    // share/vantrel.
    void installedProgramUsesUserDataFolder_data() {
        QTest::addColumn<bool>("readOnlyBin");
        QTest::newRow("read-only program folder") << true;
        QTest::newRow("writable program folder") << false;
    }
    void installedProgramUsesUserDataFolder() {
        QFETCH(bool, readOnlyBin);
        const QString bin = installed(QStringLiteral("bin"));
        QTemporaryDir home;
        QVERIFY(setMode(home.path(), kOpenFolder));
        const QString data = home.filePath(QStringLiteral("data"));
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QStringList command{QDir(bin).filePath(QStringLiteral("Vantrel")), "--print-paths"};
        if (readOnlyBin) {
            QVERIFY(setMode(bin, kReadOnlyFolder));
            if (::geteuid() == 0) {
                // Root may write anywhere: run as an unprivileged user, for whom the folder is read-only.
                QCOMPARE(QProcess::execute(QStringLiteral("chown"), {"-R", "65534:65534", home.path()}), 0);
                command = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"} +
                          command;
            }
        }
        QProcess vantrel;
        vantrel.setProcessEnvironment(env);
        vantrel.start(command.takeFirst(), command);
        const bool ended = vantrel.waitForFinished(30000);
        QVERIFY(setMode(bin, kOpenFolder));
        QVERIFY(ended);
        QCOMPARE(vantrel.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(vantrel.readAllStandardOutput()),
                 QStringLiteral("program folder: %1/Tervane/Vantrel\ncan write: yes\n"
                                "language files: %2/share/vantrel/LanguageVT\n")
                     .arg(data, prefix_));
        QVERIFY(QFileInfo(data + QStringLiteral("/Tervane/Vantrel")).isDir());
        QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 4); // nothing written
    }

    void installedVantrelAnswersRelays() {
        const QString exe = installed(QStringLiteral("bin/Vantrel"));
        QProcess vantrel;
        vantrel.start(exe, {});
        QVERIFY(vantrel.waitForStarted(10000));
        const QString runtime = vantrel::ipc::DefaultRuntimeFolder();
        QTRY_VERIFY_WITH_TIMEOUT(vantrel::ipc::LiveSocketHandles(runtime, QStringLiteral("subtitlemutex"))
                                     .contains(vantrel.processId()),
                                 20000);
        const QString pid = QString::number(vantrel.processId());
        const QString query = runToEnd(kRawPeer, {"query", "subtitlemutex"});
        QVERIFY2(query.contains(
                     QStringLiteral("identity from %1: %1\\r\\nfmGlownyST\\r\\n%2\\r\\nVantrel v%3 \\r\\n")
                         .arg(pid, exe, fourPartVersion())),
                 qPrintable(query));
        QCOMPARE(runToEnd(kRawPeer, {"restore", "subtitlemutex"}), QStringLiteral("reply 0\nreply 0\n"));
        vantrel.kill();
        QVERIFY(vantrel.waitForFinished(10000));
    }

    void installedFerrolinStartsInstalledVantrel() {
        const QString exe = installed(QStringLiteral("bin/Vantrel"));
        QVERIFY(!vantrel::NamedMutex::exists(QStringLiteral("subtitlemutex")));
        QCOMPARE(runToEnd(installed(QStringLiteral("bin/Ferrolin")),
                          {"subtitlemutex", exe, "/f/a.avi", "/f/a.txt"}),
                 QString());
        const QString runtime = vantrel::ipc::DefaultRuntimeFolder();
        QList<qint64> started;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(started = vantrel::ipc::LiveSocketHandles(runtime, QStringLiteral("subtitlemutex"))).isEmpty(),
            20000);
        // argv of the started process: the installed program, then each file as an argument of its own.
        QCOMPARE(ProcessArguments(started.first()).mid(0, 3),
                 (QList<QByteArray>{QFile::encodeName(exe), "/f/a.avi", "/f/a.txt"}));
        ::kill(pid_t(started.first()), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(!vantrel::NamedMutex::exists(QStringLiteral("subtitlemutex")), 10000);
    }

    void installedFerrolinHandsListToRunningTarget() {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("lists.txt"));
        Background target(kTestTarget, {"velmaromutex", record});
        QVERIFY(target.isReady());
        QCOMPARE(runToEnd(installed(QStringLiteral("bin/Ferrolin")),
                          {"velmaromutex", "/nonexistent/Velmaro", "/f/Film CD1.avi", "/f/Film.txt"}),
                 QString());
        QCOMPARE(ReadLines(record), (QStringList{"/f/Film CD1.avi", "--"}));
    }

    void installedCommandLineToolRuns() {
        QProcess cli;
        cli.start(installed(QStringLiteral("bin/vantrel-cli")), {"--help"});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        QVERIFY(cli.readAllStandardOutput().contains("vantrel-cli"));
    }
};

VANTREL_TEST_CLASS(InstallTest)

#include "test_install.moc"
