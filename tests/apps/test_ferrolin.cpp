#include "apps_helpers.h"
#include "ipc_test_support.h"

#include "apps/ferrolin/ferrolin_window.h"
#include "apps/ferrolin/relay_request.h"
#include "core/platform/named_mutex.h"
#include "ipc/copy_data.h"
#include "support/file_bytes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using ipc_test::Background;
using ipc_test::kRawPeer;
using ipc_test::kTestTarget;
using vantrel::NamedMutex;
using vantrel::relay::FilesForTarget;
using vantrel::relay::ParseRelayArguments;
using vantrel::relay::RelayRequest;
using vantrel::relay::TfmFerrolin;
using vantrel::test::ReadLines;

namespace {

const QString kFerrolin = QStringLiteral(VANTREL_BIN_DIR "/Ferrolin");

// Environment under which the test executable, started as a target, records its arguments.
struct RecordingTarget {
    QTemporaryDir dir;
    QString record = dir.filePath(QStringLiteral("record.txt"));
    RecordingTarget() { qputenv(apps_test::kRecordVariable, QFile::encodeName(record)); }
    ~RecordingTarget() { qunsetenv(apps_test::kRecordVariable); }
};

struct RunResult {
    int outcome = -1;
    bool hadRequest = false;
    QList<apps_test::MessageBoxCatcher::Seen> boxes;
};

RunResult runWindow(const QStringList& arguments, int identityWaitMs = 10000) {
    RunResult result;
    apps_test::MessageBoxCatcher catcher;
    TfmFerrolin window(arguments);
    window.setIdentityWait(identityWaitMs);
    QSignalSpy finished(&window, &TfmFerrolin::finished);
    window.show();
    if (!finished.wait(20000) && finished.isEmpty())
        return result;
    result.outcome = finished.at(0).at(0).toInt();
    result.hadRequest = finished.at(0).at(1).toBool();
    result.boxes = catcher.seen();
    return result;
}

} // namespace

class FerrolinTest : public QObject {
    Q_OBJECT

private slots:
    void filesForTarget_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");
        const QStringList mixed{"a.avi", "b.txt", "c.MPG"};
        QTest::newRow("catalogue keeps films, lowers extension")
            << "velmaromutex" << mixed << QStringList{"a.avi", "c.MPG"};
        QTest::newRow("main program takes everything") << "subtitlemutex" << mixed << mixed;
        QTest::newRow("catalogue name in other case is not filtered") << "VelmaroMutex" << mixed << mixed;
        QTest::newRow("short extension inside a longer one passes")
            << "velmaromutex" << QStringList{"x.a"} << QStringList{"x.a"};
        QTest::newRow("no extension never kept")
            << "velmaromutex" << QStringList{"README", "/films.avi/x"} << QStringList{};
        QTest::newRow("last dot counts")
            << "velmaromutex" << QStringList{"a.avi.txt", "b.txt.wmv"} << QStringList{"b.txt.wmv"};
        QTest::newRow("folder with spaces kept whole")
            << "velmaromutex" << QStringList{"/home/u/Moje filmy/Matrix CD1.avi"}
            << QStringList{"/home/u/Moje filmy/Matrix CD1.avi"};
        QTest::newRow("no files") << "velmaromutex" << QStringList{} << QStringList{};
    }
    void filesForTarget() {
        QFETCH(QString, target);
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        QCOMPARE(FilesForTarget(target, files), expected);
    }

    void commandLineParts() {
        QVERIFY(!ParseRelayArguments({}).has_value());
        const auto onlyName = ParseRelayArguments({QStringLiteral("subtitlemutex")});
        QVERIFY(onlyName.has_value());
        QCOMPARE(onlyName->targetName, QStringLiteral("subtitlemutex"));
        QCOMPARE(onlyName->targetPath, QString());
        QCOMPARE(onlyName->files, QStringList());
        const auto full =
            ParseRelayArguments({"velmaromutex", "/opt/v/Velmaro", "a.avi", "b.txt", "/f/c.avi"});
        QCOMPARE(full->targetPath, QStringLiteral("/opt/v/Velmaro"));
        // Relative names are the relay's own folder's: the target runs in another one.
        QCOMPARE(full->files, (QStringList{QDir::current().absoluteFilePath("a.avi"), "/f/c.avi"}));
    }

    void waitWindowLook() {
        TfmFerrolin window({});
        QCOMPARE(window.size(), QSize(104, 38));
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        const auto* label = window.findChild<QLabel*>(QStringLiteral("lbWait"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Wait..."));
        QVERIFY(label->font().bold());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    }

    void noArgumentsEndsSilently() {
        const RunResult run = runWindow({});
        QCOMPARE(run.outcome, 0);
        QCOMPARE(run.hadRequest, false);
        QCOMPARE(run.boxes.size(), 0);
    }

    void startsTargetThatDoesNotRun_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("received");
        QTest::newRow("catalogue gets its films")
            << "velmaromutex" << QStringList{"/f/a.avi", "/f/b.txt", "/f/c.MPG"}
            << QStringList{"/f/a.avi", "/f/c.MPG"};
        QTest::newRow("names with spaces and quotes")
            << "subtitlemutex" << QStringList{"/f/Matrix CD1.avi", "/f/say \"x\".txt"}
            << QStringList{"/f/Matrix CD1.avi", "/f/say \"x\".txt"};
        QTest::newRow("no files") << "subtitlemutex" << QStringList{} << QStringList{};
    }
    void startsTargetThatDoesNotRun() {
        QFETCH(QString, target);
        QFETCH(QStringList, files);
        QFETCH(QStringList, received);
        RecordingTarget recording;
        const RunResult run = runWindow(QStringList{target, QCoreApplication::applicationFilePath()} + files);
        QCOMPARE(run.outcome, int(TfmFerrolin::Delivered));
        QCOMPARE(run.boxes.size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(recording.record), 15000);
        QCOMPARE(ReadLines(recording.record).mid(1), received);
    }

    void targetThatCannotStart_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("missing program") << QStringList{"subtitlemutex", "/nonexistent/Vantrel", "a.avi"};
        QTest::newRow("only a target name") << QStringList{"subtitlemutex"};
    }
    void targetThatCannotStart() {
        QFETCH(QStringList, arguments);
        const RunResult run = runWindow(arguments);
        QCOMPARE(run.outcome, int(TfmFerrolin::BadAddFile));
        QCOMPARE(run.boxes.size(), 1);
        QCOMPARE(run.boxes.at(0).text, QStringLiteral("Bad add file..."));
    }

    // The targets run in their own processes: one written from the protocol description alone, one
    // built on our own target server.
    void relayToRunningTarget_data() {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("box");
        const QString filtered = QStringLiteral("\"/f/a.avi\" \"/f/c.MPG\"");
        QTest::newRow("catalogue takes its films") << "ok" << int(TfmFerrolin::Delivered) << filtered << "";
        QTest::newRow("catalogue refuses the list")
            << "refuse" << int(TfmFerrolin::BadAddFile) << filtered << "Bad add file...";
        QTest::newRow("identity of three lines") << "three-lines" << int(TfmFerrolin::NotResponding) << ""
                                                 << "Application not responde...";
        QTest::newRow("catalogue never answers") << "silent" << int(TfmFerrolin::NotResponding) << ""
                                                 << "Application not responde...";
    }
    void relayToRunningTarget() {
        QFETCH(QString, behaviour);
        QFETCH(int, outcome);
        QFETCH(QString, received);
        QFETCH(QString, box);
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("lists.txt"));
        Background catalogue(kRawPeer, {"target", "velmaromutex", behaviour, record});
        QVERIFY(catalogue.isReady());
        const RunResult run =
            runWindow({"velmaromutex", "/nonexistent/Velmaro", "/f/a.avi", "/f/b.txt", "/f/c.MPG"}, 1500);
        QCOMPARE(run.outcome, outcome);
        QCOMPARE(ReadLines(record), received.isEmpty() ? QStringList{} : QStringList{received});
        QCOMPARE(run.boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QCOMPARE(run.boxes.at(0).text, box);
    }

    void namesArriveIntact() {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("lists.txt"));
        Background target(kTestTarget, {"subtitlemutex", record});
        QVERIFY(target.isReady());
        const QStringList files{"/home/u/Moje filmy/Film CD1.avi", "/f/say \"x\".txt", "/f/Żółć gęślą.srt",
                                "/f/a\" \"b.txt"};
        const RunResult run = runWindow(QStringList{"subtitlemutex", "/nonexistent/Vantrel"} + files);
        QCOMPARE(run.outcome, int(TfmFerrolin::Delivered));
        QCOMPARE(run.boxes.size(), 0);
        QCOMPARE(ReadLines(record), files + QStringList{"--"});
    }

    void everyRunningTargetGetsTheList() {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.txt"));
        const QString second = dir.filePath(QStringLiteral("second.txt"));
        Background a(kTestTarget, {"subtitlemutex", first});
        Background b(kTestTarget, {"subtitlemutex", second});
        QVERIFY(a.isReady() && b.isReady());
        const RunResult run = runWindow({"subtitlemutex", "/nonexistent/Vantrel", "/f/a.avi", "/f/a.txt"});
        QCOMPARE(run.outcome, int(TfmFerrolin::Delivered));
        const QStringList expected{"/f/a.avi", "/f/a.txt", "--"};
        QCOMPARE(ReadLines(first), expected);
        QCOMPARE(ReadLines(second), expected);
    }

    void runningTargetWithoutSocketIsReported() {
        const NamedMutex running(QStringLiteral("subtitlemutex")); // holds the name, answers nothing
        const RunResult run = runWindow({"subtitlemutex", "/nonexistent/Vantrel", "a.avi"}, 800);
        QCOMPARE(run.outcome, int(TfmFerrolin::NotResponding));
        QCOMPARE(run.boxes.size(), 1);
        QCOMPARE(run.boxes.at(0).text, QStringLiteral("Application not responde..."));
    }

    void programEndsAtOnceWithoutArguments() {
        QProcess relay;
        relay.start(kFerrolin, {});
        QVERIFY(relay.waitForFinished(30000));
        QCOMPARE(relay.exitStatus(), QProcess::NormalExit);
        QCOMPARE(relay.exitCode(), 0);
    }

    void programStartsTargetAndEnds() {
        RecordingTarget recording;
        QTemporaryDir films;
        QProcess relay;
        relay.setWorkingDirectory(films.path());
        relay.start(kFerrolin,
                    {"velmaromutex", QCoreApplication::applicationFilePath(), "Film CD1.avi", "x.srt"});
        QVERIFY(relay.waitForFinished(30000));
        QCOMPARE(relay.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(recording.record), 15000);
        QCOMPARE(ReadLines(recording.record).mid(1),
                 QStringList{films.filePath(QStringLiteral("Film CD1.avi"))});
    }

    void programHandsListToRunningTarget() {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("lists.txt"));
        Background target(kTestTarget, {"subtitlemutex", record});
        QVERIFY(target.isReady());
        const QString out = ipc_test::runToEnd(
            kFerrolin, {"subtitlemutex", "/nonexistent/Vantrel", "/f/a.avi", "/f/a b.txt"});
        QCOMPARE(out, QString());
        QCOMPARE(ReadLines(record), (QStringList{"/f/a.avi", "/f/a b.txt", "--"}));

        // Names given relative to the folder the relay was started in arrive as that folder means them.
        QProcess relay;
        relay.setWorkingDirectory(dir.path());
        relay.start(kFerrolin,
                    {"subtitlemutex", "/nonexistent/Vantrel", "Film.CD1.avi", "../x/Film.CD1.txt"});
        QVERIFY(relay.waitForFinished(30000));
        QCOMPARE(relay.readAllStandardOutput(), QByteArray());
        QCOMPARE(ReadLines(record).mid(3),
                 (QStringList{dir.filePath("Film.CD1.avi"), dir.filePath("../x/Film.CD1.txt"), "--"}));
    }
};

std::unique_ptr<QObject> makeFerrolinTest() {
    return std::make_unique<FerrolinTest>();
}

#include "test_ferrolin.moc"
