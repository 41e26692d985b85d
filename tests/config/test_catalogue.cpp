#include "core/config/catalogue.h"
#include "core/util/error.h"

#include <QtTest>

using namespace vantrel;

class CatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void findCatalogue_data() {
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("folder");
        QTest::newRow("no value") << false << QString() << false << QString();
        QTest::newRow("blank path") << true << QStringLiteral("   ") << false << QString();
        QTest::newRow("folder kept as stored")
            << true << QStringLiteral("/opt/Velmaro/") << true << QStringLiteral("/opt/Velmaro/");
    }
    void findCatalogue() {
        QFETCH(bool, hasValue);
        QFETCH(QString, value);
        QFETCH(bool, installed);
        QFETCH(QString, folder);
        QStringList asked;
        const catalogue::Location location =
            catalogue::FindCatalogue([&](const QString& name) -> std::optional<QString> {
                asked << name;
                return hasValue ? std::optional<QString>(value) : std::nullopt;
            });
        QCOMPARE(asked.value(0), QStringLiteral("Path"));
        QCOMPARE(location.installed, installed);
        QCOMPARE(location.folder, folder);
    }

    void versionIsKept() {
        const catalogue::Location location =
            catalogue::FindCatalogue([](const QString& name) -> std::optional<QString> {
                return name == QLatin1String("Ver") ? QStringLiteral("2.5") : QStringLiteral("/opt/V/");
            });
        QCOMPARE(location.version, QStringLiteral("2.5"));
        QVERIFY(location.installed);
    }

    void registryErrorReachesTheCaller() {
        QVERIFY_THROWS_EXCEPTION(Error,
                                 catalogue::FindCatalogue([](const QString&) -> std::optional<QString> {
                                     throw Error(QStringLiteral("broken store"));
                                 }));
    }

    void pathsInTheFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("with trailing separator") << QStringLiteral("/opt/Velmaro/");
        QTest::newRow("without trailing separator") << QStringLiteral("/opt/Velmaro");
    }
    void pathsInTheFolder() {
        QFETCH(QString, folder);
        QCOMPARE(catalogue::SettingsFilePath(folder), QStringLiteral("/opt/Velmaro/FILM.INI"));
        QCOMPARE(catalogue::SchemaFilePath(folder), QStringLiteral("/opt/Velmaro/Scripts/Velmaro.xml"));
        QCOMPARE(catalogue::LayoutFilePath(folder, QStringLiteral("Standard.cfg")),
                 QStringLiteral("/opt/Velmaro/Scripts/Layout/Standard.cfg"));
        QCOMPARE(catalogue::ExecutablePath(folder), QStringLiteral("/opt/Velmaro/Velmaro"));
        QCOMPARE(catalogue::BrowserExecutablePath(folder), QStringLiteral("/opt/Velmaro/DravikWWWExplorer"));
    }
};

QObject* createCatalogueTest() {
    return new CatalogueTest;
}

#include "test_catalogue.moc"
