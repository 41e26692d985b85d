#include "platform_helpers.h"

#include "core/platform/process_launcher.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using vantrel::ProcessLauncher;
using vantrel::test::ReadLines;

class ProcessLauncherTest : public QObject {
    Q_OBJECT

private slots:
    void argumentsArriveUnchanged_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("spaces and quotes") << QStringList{"/films/Matrix CD1.avi", "say \"hi\"", "it's"};
        QTest::newRow("shell syntax stays text")
            << QStringList{"$(touch pwned)", "a;b", "`id`", "x > y", "*", "~"};
        QTest::newRow("polish letters") << QStringList{"/filmy/Żółw.avi"};
        QTest::newRow("empty argument kept") << QStringList{"", "b"};
        QTest::newRow("empty last argument kept") << QStringList{"a", ""};
    }
    void argumentsArriveUnchanged() {
        QFETCH(QStringList, arguments);
        QTemporaryDir work;
        const QString record = work.filePath(QStringLiteral("record.txt"));
        const auto result = ProcessLauncher::startDetached(
            platform_test::selfPath(), QStringList{QStringLiteral("--record-args"), record} + arguments,
            work.path());
        QVERIFY2(result.started, qPrintable(result.error));
        QVERIFY(result.pid > 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 15000);
        const QStringList lines = ReadLines(record);
        QCOMPARE(lines.value(0), QString::number(result.pid));
        QCOMPARE(lines.mid(1), arguments);
        QVERIFY(!QFile::exists(work.filePath(QStringLiteral("pwned"))));
    }

    void refusesWhatCannotRun_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("empty path") << QString();
        QTest::newRow("missing file") << QStringLiteral("missing/Velmaro");
        QTest::newRow("folder") << QStringLiteral(".");
        QTest::newRow("file without execute permission") << QStringLiteral("plain.txt");
        QTest::newRow("bare name is not looked up in PATH") << QStringLiteral("true");
    }
    void refusesWhatCannotRun() {
        QFETCH(QString, program);
        QTemporaryDir work;
        QFile plain(work.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString saved = QDir::currentPath();
        QDir::setCurrent(work.path());
        const auto result = ProcessLauncher::startDetached(program, {});
        QDir::setCurrent(saved);
        QVERIFY(!result.started);
        QCOMPARE(result.pid, 0);
        QVERIFY(!result.error.isEmpty());
    }
};

std::unique_ptr<QObject> makeProcessLauncherTest() {
    return std::make_unique<ProcessLauncherTest>();
}

#include "test_process_launcher.moc"
