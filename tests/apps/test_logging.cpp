// What a support request gets: the programs are silent by default, and QT_LOGGING_RULES turns on the
// module's log of the files it opened and saved.
#include "support/cli_run.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

vantrel::test::CliRun runConvert(const QString& rules, const QString& in, const QString& out) {
    vantrel::test::CliOptions options;
    options.environment = [&rules](QProcessEnvironment& env) {
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (!rules.isNull())
            env.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    };
    return vantrel::test::RunCli({QStringLiteral("convert"), QStringLiteral("--to"),
                                  QStringLiteral("TMPlayer"), QStringLiteral("--fps"),
                                  QStringLiteral("25.000"), in, QStringLiteral("-o"), out},
                                 options);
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

        const vantrel::test::CliRun run = runConvert(rules, in, out);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        const QString log = run.errText();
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
