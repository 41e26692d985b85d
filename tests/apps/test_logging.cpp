// What a support request gets: the programs are silent by default, and QT_LOGGING_RULES turns on the
// module's log of the files it opened and saved.
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString runConvert(const QString& rules, const QString& in, const QString& out) {
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!rules.isNull())
        env.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(VANTREL_BIN_DIR "/vantrel-cli"),
              {QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("TMPlayer"),
               QStringLiteral("--fps"), QStringLiteral("25.000"), in, QStringLiteral("-o"), out});
    if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0)
        return QStringLiteral("<vantrel-cli failed: %1>").arg(QString::fromUtf8(cli.readAllStandardError()));
    return QString::fromUtf8(cli.readAllStandardError());
}

} // namespace

class TestLogging : public QObject {
    Q_OBJECT

private slots:
    void logsFollowTheRules_data() {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("logged");
        QTest::newRow("no rules: silent") << QString() << false;
        QTest::newRow("every module") << QStringLiteral("vantrel.*.info=true") << true;
        QTest::newRow("the subtitle module") << QStringLiteral("vantrel.subtitle.info=true") << true;
        QTest::newRow("another module only") << QStringLiteral("vantrel.ipc.info=true") << false;
    }

    void logsFollowTheRules() {
        QFETCH(QString, rules);
        QFETCH(bool, logged);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString in = QStringLiteral(VANTREL_FIXTURES "/subtitle/cp1250.txt");
        const QString out = dir.filePath(QStringLiteral("film.txt"));

        const QString log = runConvert(rules, in, out);
        QVERIFY2(!log.startsWith(QStringLiteral("<vantrel-cli failed")), qPrintable(log));
        QVERIFY(QFile::exists(out));
        if (!logged) {
            QCOMPARE(log, QString());
            return;
        }
        QVERIFY2(
            log.contains(QStringLiteral("vantrel.subtitle: read \"%1\" as \"MicroDVD\" with 9 rows").arg(in)),
            qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("vantrel.subtitle: saved \"%1\" in Windows-1250").arg(out)),
                 qPrintable(log));
    }
};

VANTREL_TEST_CLASS(TestLogging)

#include "test_logging.moc"
