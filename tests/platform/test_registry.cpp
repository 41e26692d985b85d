#include "core/platform/platform_error.h"
#include "core/platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <memory>

using vantrel::PlatformError;
using vantrel::Registry;

namespace {

void removeStore(const QString& file) {
    QFileInfo info(file);
    if (info.isDir())
        QDir(file).removeRecursively();
    else
        QFile::remove(file);
}

} // namespace

class RegistryTest : public QObject {
    Q_OBJECT

private slots:
    void storeLivesInUsersConfigFolder() {
        const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
        QCOMPARE(Registry(QStringLiteral("Vantrel")).storeLocation(),
                 QDir(config).filePath(QStringLiteral("Tervane/Vantrel.conf")));
    }

    void valuesSurviveANewObject_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("caption with closing space")
            << QStringLiteral("Ver") << QStringLiteral("Vantrel v1.0.0.0 ");
        QTest::newRow("folder with trailing slash")
            << QStringLiteral("Path") << QStringLiteral("/opt/vantrel/");
        QTest::newRow("polish letters") << QStringLiteral("Path") << QStringLiteral("/home/zażółć/Filmy/");
        QTest::newRow("backslashes and quotes") << QStringLiteral("Path") << QStringLiteral("C:\\a \"b\"\\");
        QTest::newRow("empty value") << QStringLiteral("Ver") << QString();
        QTest::newRow("ini syntax in value") << QStringLiteral("Ver") << QStringLiteral("[x]\nkey=1;#");
    }
    void valuesSurviveANewObject() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        const QString app = QStringLiteral("RoundTrip");
        removeStore(Registry(app).storeLocation());
        QVERIFY(!Registry(app).keyExists());
        QCOMPARE(Registry(app).readString(name), std::nullopt);

        Registry(app).writeString(name, value);
        const Registry fresh(app);
        QVERIFY(fresh.keyExists());
        QCOMPARE(fresh.readString(name), std::optional<QString>(value));
        QCOMPARE(fresh.readString(QStringLiteral("Other")), std::nullopt);
    }

    void keysOfDifferentProgramsAreSeparate() {
        Registry(QStringLiteral("Vantrel")).writeString(QStringLiteral("Path"), QStringLiteral("/a/"));
        removeStore(Registry(QStringLiteral("Velmaro")).storeLocation());
        QVERIFY(!Registry(QStringLiteral("Velmaro")).keyExists());
        QCOMPARE(Registry(QStringLiteral("Velmaro")).readString(QStringLiteral("Path")), std::nullopt);
    }

    void damagedStoreIsReported_data() {
        QTest::addColumn<bool>("asFolder");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("writing");
        const QByteArray broken("[General\nPath=/x/\n");
        QTest::newRow("read of unreadable store") << true << QByteArray() << false;
        QTest::newRow("write to unreadable store") << true << QByteArray() << true;
        QTest::newRow("read of broken section header") << false << broken << false;
        QTest::newRow("write over broken section header") << false << broken << true;
    }
    void damagedStoreIsReported() {
        QFETCH(bool, asFolder);
        QFETCH(QByteArray, content);
        QFETCH(bool, writing);
        // A store of its own per row, made before any QSettings looks at it: QSettings keeps what it has
        // read of each store file for the life of the process.
        const QString app = QStringLiteral("Damaged%1%2").arg(int(asFolder)).arg(int(writing));
        const QString file =
            QDir(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))).filePath("Tervane/" + app + ".conf");
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (asFolder) {
            QVERIFY(QDir().mkpath(file));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        Registry reg(app);
        if (writing)
            QVERIFY_THROWS_EXCEPTION(PlatformError,
                                     reg.writeString(QStringLiteral("Path"), QStringLiteral("/y/")));
        else
            QVERIFY_THROWS_EXCEPTION(PlatformError, reg.readString(QStringLiteral("Path")));
        QCOMPARE(reg.storeLocation(), file);
        if (!asFolder) { // the damaged file is left for the user to inspect, not overwritten
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    void classRegistrationRoundTrip() {
        const QString id = QStringLiteral("{0A6E4C1D-5B2F-4E8A-9C3D-7F1B2E4A6C80}");
        const QString other = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
        QCOMPARE(Registry::classLibraryPath(id), QString());
        Registry::registerClassLibrary(id, QStringLiteral("/opt/x/libQuorrel.so"));
        Registry::registerClassLibrary(other, QStringLiteral("/opt/y/libOther.so"));
        QCOMPARE(Registry::classLibraryPath(id), QStringLiteral("/opt/x/libQuorrel.so"));
        Registry::unregisterClass(id);
        QCOMPARE(Registry::classLibraryPath(id), QString());
        QCOMPARE(Registry::classLibraryPath(other), QStringLiteral("/opt/y/libOther.so"));
    }

    void classStoreUsesDocumentedLayout() {
        // Component libraries outside this program write their registration with plain QSettings.
        const QString id = QStringLiteral("{ABCDEF01-2345-6789-ABCD-EF0123456789}");
        {
            QSettings outside(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tervane"));
            outside.setValue(QStringLiteral("Classes/CLSID/%1/InprocServer32/Default").arg(id),
                             QStringLiteral("/lib/elsewhere.so"));
        }
        QCOMPARE(Registry::classLibraryPath(id), QStringLiteral("/lib/elsewhere.so"));
    }

    void invalidNamesAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("slash reaches another key") << QStringLiteral("a/b");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
    }
    void invalidNamesAreRefused() {
        QFETCH(QString, name);
        QVERIFY_THROWS_EXCEPTION(PlatformError, Registry{name});
        QVERIFY_THROWS_EXCEPTION(PlatformError, Registry::classLibraryPath(name));
        QVERIFY_THROWS_EXCEPTION(PlatformError,
                                 Registry::registerClassLibrary(name, QStringLiteral("/x.so")));
    }
};

std::unique_ptr<QObject> makeRegistryTest() {
    return std::make_unique<RegistryTest>();
}

#include "test_registry.moc"
