// The web update: the version manifest, the download and its check, the four events in the main window;
// against a small HTTP server on the loopback interface.
#include "main_window_fixture.h"
#include "support/dialog_driver.h"
#include "support/test_main.h"

#include "ui/common/message_box.h"
#include "ui/main/updater.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using vantrel::ManifestUpdater;
using vantrel::TfmGlownyST;
using vantrel::TOknoKomunikatu;
using vantrel::test::AllDialogsHandled;
using vantrel::test::WhenDialogShows;

namespace {

// Serves fixed bodies by path over HTTP/1.1, one request per connection.
class LoopbackServer : public QTcpServer {
public:
    QHash<QByteArray, QByteArray> pages;
    QList<QByteArray> requested;

    LoopbackServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->peek(8192);
                    if (!request.contains("\r\n\r\n"))
                        return;
                    socket->readAll();
                    const QByteArray path = request.split(' ').value(1);
                    requested << path;
                    QByteArray reply;
                    if (pages.contains(path)) {
                        const QByteArray& body = pages[path];
                        reply =
                            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                            QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                    } else {
                        reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    }
                    socket->write(reply);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(path));
    }
};

QByteArray Manifest(const QString& version, const QByteArray& file, const QByteArray& data) {
    return "[Vantrel]\nVersion=" + version.toUtf8() + "\nFile=" + file +
           "\nSHA256=" + QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() + "\n";
}

} // namespace

class TestUpdater : public QObject {
    Q_OBJECT

private slots:
    void versionsCompareByNumber_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("equal") << "1.0.0"
                               << "1.0.0.0" << 0;
        QTest::newRow("ten after nine") << "1.10"
                                        << "1.9" << 1;
        QTest::newRow("older") << "1.0.0"
                               << "1.0.1" << -1;
    }

    void versionsCompareByNumber() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(vantrel::CompareVersions(a, b), order);
    }

    void manifestNeedsVersionFileAndHash_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        const QByteArray hash = QByteArray(64, 'a');
        QTest::newRow("complete") << QByteArray("[Vantrel]\nVersion=2.0\nFile=v.tar.gz\nSHA256=" + hash)
                                  << true;
        QTest::newRow("other section") << QByteArray("[Other]\nVersion=2.0\nFile=v\nSHA256=" + hash) << false;
        QTest::newRow("no hash") << QByteArray("[Vantrel]\nVersion=2.0\nFile=v\n") << false;
        QTest::newRow("short hash") << QByteArray("[Vantrel]\nVersion=2.0\nFile=v\nSHA256=abcd") << false;
        QTest::newRow("not a manifest") << QByteArray("<html>nothing</html>") << false;
    }

    void manifestNeedsVersionFileAndHash() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QCOMPARE(vantrel::ParseUpdateManifest(text).has_value(), valid);
    }

    void onlySafeAddressesAreFetched_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://example.org/vantrel.ini" << true;
        QTest::newRow("http elsewhere") << "http://example.org/vantrel.ini" << false;
        QTest::newRow("http to this machine") << "http://127.0.0.1:8080/v.ini" << true;
        QTest::newRow("localhost") << "http://localhost/v.ini" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
    }

    void onlySafeAddressesAreFetched() {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(vantrel::IsAllowedUpdateAddress(QUrl(address)), allowed);
    }

    void withoutAnAddressNothingHappens() {
        QTemporaryDir folder;
        QCOMPARE(ManifestUpdater::ConfiguredAddress(folder.path()), QString());
        ManifestUpdater updater(QString(), QStringLiteral("1.0.0"), folder.filePath("updates"), QString());
        QSignalSpy finished(&updater, &ManifestUpdater::finished);
        updater.start();
        QTest::qWait(20);
        QCOMPARE(updater.outcome(), QStringLiteral("no address"));
        QCOMPARE(updater.findChild<QNetworkAccessManager*>(), nullptr); // no network access at all
        QCOMPARE(finished.count(), 0);
    }

    void addressComesFromTheSettingsFile() {
        MainWindowFixture f;
        f.writeSettings({QStringLiteral("[OPTIONS]"), QStringLiteral("UpdateURL=https://example.org/v.ini")});
        QCOMPARE(ManifestUpdater::ConfiguredAddress(f.programFolder.path()),
                 QStringLiteral("https://example.org/v.ini"));
    }

    void newerVersionIsDownloadedCheckedAndOffered() {
        LoopbackServer server;
        const QByteArray package(200000, 'x');
        server.pages["/vantrel.ini"] =
            Manifest(QStringLiteral("9.0.0"), "files/Vantrel-9.0.0.tar.gz", package);
        server.pages["/files/Vantrel-9.0.0.tar.gz"] = package;
        QTemporaryDir folder;
        ManifestUpdater updater(server.url("/vantrel.ini"), QStringLiteral("1.0.0"),
                                folder.filePath("updates"), folder.filePath("Velmaro.log"));
        int asked = 0;
        updater.setRestartQuestion([&] {
            ++asked;
            return true;
        });
        QSignalSpy progress(&updater, &ManifestUpdater::fileProgress);
        QSignalSpy downloaded(&updater, &ManifestUpdater::fileDownloaded);
        QSignalSpy close(&updater, &ManifestUpdater::appDoClose);
        QSignalSpy finished(&updater, &ManifestUpdater::finished);
        updater.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QCOMPARE(updater.outcome(), QStringLiteral("downloaded"));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(1).toLongLong(), qint64(package.size()));
        QCOMPARE(progress.last().at(2).toLongLong(), qint64(package.size()));
        QCOMPARE(downloaded.count(), 1);
        QCOMPARE(asked, 1);
        QCOMPARE(close.count(), 1);
        QFile stored(folder.filePath("updates/Vantrel-9.0.0.tar.gz"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), package);
        QVERIFY(QFile::exists(folder.filePath("Velmaro.log")));
    }

    void downloadThatDoesNotMatchIsDiscarded() {
        LoopbackServer server;
        server.pages["/vantrel.ini"] = Manifest(QStringLiteral("9.0"), "pkg.tar.gz", "the real package");
        server.pages["/pkg.tar.gz"] = "something else";
        QTemporaryDir folder;
        ManifestUpdater updater(server.url("/vantrel.ini"), QStringLiteral("1.0.0"),
                                folder.filePath("updates"), QString());
        bool asked = false;
        updater.setRestartQuestion([&] { return asked = true; });
        QSignalSpy close(&updater, &ManifestUpdater::appDoClose);
        QSignalSpy finished(&updater, &ManifestUpdater::finished);
        updater.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QVERIFY(updater.outcome().contains(QStringLiteral("SHA256")));
        QVERIFY(!asked);
        QCOMPARE(close.count(), 0);
        QVERIFY(!QFile::exists(folder.filePath("updates/pkg.tar.gz")));
    }

    void sameVersionDownloadsNothing() {
        LoopbackServer server;
        server.pages["/vantrel.ini"] = Manifest(QStringLiteral("1.0.0"), "pkg.tar.gz", "p");
        QTemporaryDir folder;
        ManifestUpdater updater(server.url("/vantrel.ini"), QStringLiteral("1.0.0.0"),
                                folder.filePath("updates"), QString());
        QSignalSpy finished(&updater, &ManifestUpdater::finished);
        updater.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QVERIFY(updater.outcome().startsWith(QStringLiteral("up to date")));
        QCOMPARE(server.requested, QList<QByteArray>{"/vantrel.ini"});
    }

    void mainWindowShowsProgressAndAsksBeforeClosing_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("user allows the restart") << true;
        QTest::newRow("user declines") << false;
    }

    void mainWindowShowsProgressAndAsksBeforeClosing() {
        QFETCH(bool, yes);
        LoopbackServer server;
        const QByteArray package(100000, 'v');
        server.pages["/vantrel.ini"] = Manifest(QStringLiteral("9.0"), "pkg.tar.gz", package);
        server.pages["/pkg.tar.gz"] = package;
        MainWindowFixture f;
        TfmGlownyST& w = f.create();
        auto* updater = new ManifestUpdater(server.url("/vantrel.ini"), QStringLiteral("1.0.0"),
                                            f.userPath("updates"), QString());
        w.setUpdater(updater);
        QList<bool> barShown;
        connect(updater, &ManifestUpdater::fileProgress, this, [&](const QString&, qint64 size, qint64) {
            barShown << w.pbUpdate->isVisible();
            if (size > 0)
                QCOMPARE(w.pbUpdate->maximum(), int(size));
        });
        WhenDialogShows<TOknoKomunikatu>([yes](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Pytanie"));
            QCOMPARE(BoxText(box), QStringLiteral("Zamknąć program by przeprowadzić uaktualnienie?"));
            vantrel::test::PressButton(box, yes ? QStringLiteral("&Tak") : QStringLiteral("&Nie"));
        });
        QSignalSpy finished(updater, &ManifestUpdater::finished);
        f.open(); // the check starts at the first activation
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QVERIFY(AllDialogsHandled());
        QVERIFY(barShown.contains(true));
        QVERIFY(!w.pbUpdate->isVisible());
        QTRY_COMPARE(w.isVisible(), !yes);
    }
};

VANTREL_TEST_CLASS(TestUpdater)

#include "test_updater.moc"
