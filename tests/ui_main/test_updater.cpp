// The web update: the version manifest, the download and its check, the four events in the main window;
// against a small HTTP server on the loopback interface.
#include "main_window_fixture.h"
#include "support/dialog_driver.h"
#include "support/pending_events.h"
#include "support/test_main.h"

#include "ui/common/message_box.h"
#include "ui/main/updater.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using vantrel::ManifestUpdater;
using vantrel::TfmGlownyST;
using vantrel::TOknoKomunikatu;
using vantrel::test::AllDialogsHandled;
using vantrel::test::HandlePendingEvents;
using vantrel::test::WhenDialogShows;

namespace {

// Serves fixed bodies by path over HTTP/1.1, one request per connection. It also answers as an HTTP proxy,
// so that a request for another host reaches it (and is only recorded) instead of going anywhere else.
class LoopbackServer : public QTcpServer {
public:
    // Bodies answered with 200, keyed by the path as it is recorded in requested.
    QHash<QByteArray, QByteArray> pages;
    QHash<QByteArray, QByteArray> redirects; // path -> Location
    QList<QByteArray> requested;             // paths here; whole addresses (or CONNECT) for other hosts

    LoopbackServer() {
        // Listens on the loopback address only, on a port chosen by the system; url() and
        // ProxyThrough read it back through serverPort().
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // peek leaves the data in the socket until the blank line ending the headers
                    // has arrived, so a request split over several reads is handled on a later
                    // readyRead; only the first 8192 bytes are looked at.
                    const QByteArray request = socket->peek(8192);
                    if (!request.contains("\r\n\r\n"))
                        return;
                    // The request is consumed only once its headers are complete; no request body
                    // is read.
                    socket->readAll();
                    // A request line such as "GET /pkg.tar.gz HTTP/1.1" splits into method, target
                    // and version; value() gives an empty array when a part is missing.
                    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
                    QByteArray path = line.value(1);
                    const QUrl absolute(QString::fromLatin1(path));
                    // Through the proxy an https address arrives as "CONNECT host:443" and is
                    // recorded that way; it then gets a 404, so no tunnel is ever opened.
                    if (line.value(0) == "CONNECT") {
                        path = "CONNECT " + path;
                    } else if (absolute.isValid() && !absolute.host().isEmpty()) {
                        if (absolute.host() == QLatin1String("127.0.0.1") && absolute.port() == serverPort())
                            path = absolute.path().toLatin1();
                    }
                    requested << path;
                    QByteArray reply;
                    // A redirect wins over a page with the same path.
                    if (redirects.contains(path)) {
                        reply = "HTTP/1.1 302 Found\r\nLocation: " + redirects[path] +
                                "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    } else if (pages.contains(path)) {
                        const QByteArray& body = pages[path];
                        reply =
                            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                            QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                    } else {
                        reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    }
                    socket->write(reply);
                    // Each connection serves one request and is closed after the reply; the socket
                    // deletes itself once disconnected.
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

// Sends every request of this process through the server for the life of the object.
class ProxyThrough {
public:
    explicit ProxyThrough(const LoopbackServer& server) {
        // The proxy is set for the whole application, so every network request in the process goes
        // through the server until the destructor resets it to no proxy.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.serverPort()));
    }
    ~ProxyThrough() { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }
};

// Receives what the program asks the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;
    // While the object lives, opening a file: address calls open() here and records it instead of
    // reaching the desktop.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

public slots:
    void open(const QUrl& url) { urls << url; }
};

// Files in a folder, hidden ones (temporary files) included.
QStringList FilesIn(const QString& folder) {
    // Hidden files are included so that temporary files whose names start with a dot are seen.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray Manifest(const QString& version, const QByteArray& file, const QByteArray& data) {
    // The manifest is INI text with a [Vantrel] section naming the version, the file to fetch and
    // the SHA-256 of data as 64 hex digits; data may differ from what the server serves, which is
    // how a mismatch is staged.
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
        // A hash of the right length is 64 hex characters; their value does not matter for
        // parsing.
        const QByteArray hash = QByteArray(64, 'a');
        QTest::newRow("complete") << QByteArray("[Vantrel]\nVersion=2.0\nFile=v.tar.gz\nSHA256=" + hash)
                                  << true;
        // Each invalid row lacks one requirement: the [Vantrel] section, the hash, a hash of full
        // length, or INI form at all.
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
        // https is allowed to any host, plain http only to this machine by address or by the name
        // localhost, and file: not at all.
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

    // With no address nothing is fetched: the outcome says so, no network manager is created and
    // finished is not emitted.
    void withoutAnAddressNothingHappens() {
        QTemporaryDir folder;
        QCOMPARE(ManifestUpdater::ConfiguredAddress(folder.path()), QString());
        ManifestUpdater updater(QString(), QStringLiteral("1.0.0"), folder.filePath("updates"), QString());
        QSignalSpy finished(&updater, &ManifestUpdater::finished);
        updater.start();
        // Runs whatever start() queued before the outcome is read.
        QVERIFY(HandlePendingEvents());
        QCOMPARE(updater.outcome(), QStringLiteral("no address"));
        QCOMPARE(updater.findChild<QNetworkAccessManager*>(), nullptr); // no network access at all
        QCOMPARE(finished.count(), 0);
    }

    void addressComesFromTheSettingsFile() {
        MainWindowFixture f;
        // ConfiguredAddress reads UpdateURL from the [OPTIONS] section of the settings in the
        // folder it is given.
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
        // The running version 1.0.0 is older than 9.0.0, so the package is fetched; the last
        // argument is a log path, and that file exists after the run.
        ManifestUpdater updater(server.url("/vantrel.ini"), QStringLiteral("1.0.0"),
                                folder.filePath("updates"), folder.filePath("Velmaro.log"));
        QSignalSpy progress(&updater, &ManifestUpdater::fileProgress);
        QSignalSpy downloaded(&updater, &ManifestUpdater::fileDownloaded);
        QSignalSpy ready(&updater, &ManifestUpdater::packageReady);
        QSignalSpy finished(&updater, &ManifestUpdater::finished);
        updater.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QCOMPARE(updater.outcome(), QStringLiteral("downloaded"));
        QVERIFY(!progress.isEmpty());
        // fileProgress carries name, size and position; its last report has both equal to the
        // package size, the whole download.
        QCOMPARE(progress.last().at(1).toLongLong(), qint64(package.size()));
        QCOMPARE(progress.last().at(2).toLongLong(), qint64(package.size()));
        QCOMPARE(downloaded.count(), 1);
        QCOMPARE(ready.count(), 1);
        // packageReady carries the version, the stored path and true for a fresh download; the
        // manifest names files/Vantrel-9.0.0.tar.gz, but the package is stored directly in the
        // updates folder under its last part.
        QCOMPARE(ready.first(), (QVariantList{QStringLiteral("9.0.0"),
                                              folder.filePath("updates/Vantrel-9.0.0.tar.gz"), true}));
        QFile stored(folder.filePath("updates/Vantrel-9.0.0.tar.gz"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), package);
        QVERIFY(QFile::exists(folder.filePath("Velmaro.log")));
    }

    void downloadThatDoesNotMatchIsDiscarded() {
        LoopbackServer server;
        // The manifest's hash is taken over "the real package" while the server sends other bytes,
        // so the check fails.
        server.pages["/vantrel.ini"] = Manifest(QStringLiteral("9.0"), "pkg.tar.gz", "the real package");
        server.pages["/pkg.tar.gz"] = "something else";
        QTemporaryDir folder;
        ManifestUpdater updater(server.url("/vantrel.ini"), QStringLiteral("1.0.0"),
                                folder.filePath("updates"), QString());
        QSignalSpy ready(&updater, &ManifestUpdater::packageReady);
        QSignalSpy finished(&updater, &ManifestUpdater::finished);
        updater.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QVERIFY(updater.outcome().contains(QStringLiteral("SHA256")));
        QCOMPARE(ready.count(), 0);
        // Neither the package nor its temporary file is left behind.
        QCOMPARE(FilesIn(folder.filePath("updates")), QStringList()); // nor any temporary file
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

    // A package checked on an earlier start is offered again without being downloaded again.
    void checkedPackageIsNotDownloadedAgain() {
        LoopbackServer server;
        const QByteArray package(50000, 'p');
        server.pages["/vantrel.ini"] = Manifest(QStringLiteral("9.0"), "pkg.tar.gz", package);
        server.pages["/pkg.tar.gz"] = package;
        QTemporaryDir folder;
        // Two starts share the folder: the first downloads, the second finds the stored package
        // still matching its hash and offers it with false as the third argument.
        for (int start = 1; start <= 2; ++start) {
            ManifestUpdater updater(server.url("/vantrel.ini"), QStringLiteral("1.0.0"),
                                    folder.filePath("updates"), QString());
            QSignalSpy ready(&updater, &ManifestUpdater::packageReady);
            QSignalSpy finished(&updater, &ManifestUpdater::finished);
            updater.start();
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
            QCOMPARE(ready.count(), 1);
            QCOMPARE(ready.first().at(2).toBool(), start == 1); // newly downloaded only the first time
            QCOMPARE(updater.downloadedFile(), folder.filePath("updates/pkg.tar.gz"));
        }
        // The package itself was requested once over both starts.
        QCOMPARE(server.requested, (QList<QByteArray>{"/vantrel.ini", "/pkg.tar.gz", "/vantrel.ini"}));
        // A package that no longer matches is fetched anew.
        QFile damaged(folder.filePath("updates/pkg.tar.gz"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("damaged");
        damaged.close();
        ManifestUpdater again(server.url("/vantrel.ini"), QStringLiteral("1.0.0"), folder.filePath("updates"),
                              QString());
        QSignalSpy finished(&again, &ManifestUpdater::finished);
        again.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QCOMPARE(again.outcome(), QStringLiteral("downloaded"));
        // damaged is reopened to read what the new run stored in its place.
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        QCOMPARE(damaged.readAll(), package);
    }

    // Every redirect is held to the address rule: plain http to another host is refused before any
    // request goes there. The server stands in as the proxy, so nothing leaves this machine.
    void redirectsFollowTheAddressRule_data() {
        // from is the path that redirects, to its Location, and requestThere the entry expected in
        // requested when the redirect is followed.
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>("requestThere");
        QTest::addColumn<bool>("followed");
        QTest::newRow("manifest: plain http to another host")
            << QByteArray("/vantrel.ini") << QByteArray("http://updates.example.org/vantrel.ini")
            << QByteArray("http://updates.example.org/vantrel.ini") << false;
        // An https target goes through the proxy as CONNECT, so only the attempt is seen; the 404
        // ends it, which is why no outcome is checked for https.
        QTest::newRow("manifest: https to another host")
            << QByteArray("/vantrel.ini") << QByteArray("https://updates.example.org/vantrel.ini")
            << QByteArray("CONNECT updates.example.org:443") << true;
        // A relative to is turned into a full address on this server before serving.
        QTest::newRow("manifest: http on this machine")
            << QByteArray("/vantrel.ini") << QByteArray("/moved/vantrel.ini")
            << QByteArray("/moved/vantrel.ini") << true;
        QTest::newRow("package: plain http to another host")
            << QByteArray("/pkg.tar.gz") << QByteArray("http://mirror.example.org/pkg.tar.gz")
            << QByteArray("http://mirror.example.org/pkg.tar.gz") << false;
    }
    void redirectsFollowTheAddressRule() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, requestThere);
        QFETCH(bool, followed);
        LoopbackServer server;
        const ProxyThrough proxy(server);
        const QByteArray package(1000, 'r');
        const QByteArray manifest = Manifest(QStringLiteral("9.0"), "pkg.tar.gz", package);
        server.pages["/vantrel.ini"] = manifest;
        server.pages["/moved/vantrel.ini"] = manifest;
        server.pages["/moved/pkg.tar.gz"] = package;
        server.pages["/pkg.tar.gz"] = package;
        // Removing the page leaves the redirect as the only answer for from.
        server.pages.remove(from);
        server.redirects[from] = to.startsWith('/') ? server.url(to.constData()).toLatin1() : to;
        QTemporaryDir folder;
        ManifestUpdater updater(server.url("/vantrel.ini"), QStringLiteral("1.0.0"),
                                folder.filePath("updates"), QString());
        QSignalSpy ready(&updater, &ManifestUpdater::packageReady);
        QSignalSpy finished(&updater, &ManifestUpdater::finished);
        updater.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        // A refused redirect never produces a request for its target, and the outcome names the
        // refused address.
        QCOMPARE(server.requested.contains(requestThere), followed);
        if (!followed) {
            QVERIFY2(
                updater.outcome().contains(QStringLiteral("refused redirect to ") + QString::fromLatin1(to)),
                qPrintable(updater.outcome()));
            QCOMPARE(ready.count(), 0);
        } else if (!to.startsWith("https")) {
            QCOMPARE(updater.outcome(), QStringLiteral("downloaded"));
        }
    }

    // The package goes to its file piece by piece as it arrives, not after the whole of it is held in
    // memory: while the download runs, its temporary file already grows.
    void downloadStreamsToItsFile() {
        LoopbackServer server;
        // 8 MiB computed from each byte's index, so the content is not one repeated byte.
        QByteArray package(8 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < package.size(); ++i)
            package[i] = char((i * 7919) >> 5);
        server.pages["/vantrel.ini"] = Manifest(QStringLiteral("9.0"), "big.tar.gz", package);
        server.pages["/big.tar.gz"] = package;
        QTemporaryDir folder;
        const QString updates = folder.filePath("updates");
        ManifestUpdater updater(server.url("/vantrel.ini"), QStringLiteral("1.0.0"), updates, QString());
        qint64 largestPartOnDisk = 0;
        // At each progress report while the download is still partial, the size of the hidden
        // temporary file (".big.tar.gz." followed by more) is recorded; a part-written file
        // mid-download shows the package is written as it arrives.
        connect(&updater, &ManifestUpdater::fileProgress, this,
                [&](const QString&, qint64 size, qint64 position) {
                    if (position <= 0 || position >= size)
                        return;
                    for (const QString& name : FilesIn(updates))
                        if (name.startsWith(QLatin1String(".big.tar.gz.")))
                            largestPartOnDisk =
                                std::max(largestPartOnDisk, QFileInfo(QDir(updates).filePath(name)).size());
                });
        QSignalSpy finished(&updater, &ManifestUpdater::finished);
        updater.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(updater.outcome(), QStringLiteral("downloaded"));
        // Part of it was on disk before the end but not the whole, and afterwards only the final
        // file remains.
        QVERIFY(largestPartOnDisk > 0);
        QVERIFY(largestPartOnDisk < package.size());
        QCOMPARE(FilesIn(updates), QStringList{"big.tar.gz"});
        QFile stored(QDir(updates).filePath("big.tar.gz"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QVERIFY(stored.readAll() == package);
    }

    // The window says where the checked package lies and offers to open its folder; the program stays
    // open either way, as it installs nothing itself. A later start only reminds in the status bar.
    void mainWindowSaysWhereThePackageIs_data() {
        // Whether the user answers yes or no, the window stays visible; only yes opens the updates
        // folder.
        QTest::addColumn<bool>("open");
        QTest::newRow("user opens the folder") << true;
        QTest::newRow("user declines") << false;
    }
    void mainWindowSaysWhereThePackageIs() {
        QFETCH(bool, open);
        LoopbackServer server;
        const QByteArray package(100000, 'v');
        server.pages["/vantrel.ini"] = Manifest(QStringLiteral("9.0"), "pkg.tar.gz", package);
        server.pages["/pkg.tar.gz"] = package;
        OpenedUrls opened;
        MainWindowFixture f;
        // create() builds the window without the first activation, so setUpdater comes before the
        // check starts.
        TfmGlownyST& w = f.create();
        auto* updater = new ManifestUpdater(server.url("/vantrel.ini"), QStringLiteral("1.0.0"),
                                            f.userPath("updates"), QString());
        w.setUpdater(updater);
        QList<bool> barShown;
        // At each progress report the bar's visibility is recorded and, when the size is known,
        // the bar's maximum must equal it.
        connect(updater, &ManifestUpdater::fileProgress, this, [&](const QString&, qint64 size, qint64) {
            barShown << w.pbUpdate->isVisible();
            if (size > 0)
                QCOMPARE(w.pbUpdate->maximum(), int(size));
        });
        const QString stored = f.userPath("updates/pkg.tar.gz");
        WhenDialogShows<TOknoKomunikatu>([open, stored](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Pytanie"));
            QCOMPARE(BoxText(box),
                     QStringLiteral("Pobrano i sprawdzono nową wersję 9.0: %1. Otworzyć folder z pakietem?")
                         .arg(QDir::toNativeSeparators(stored)));
            // PressButton picks the box's button by its label.
            vantrel::test::PressButton(box, open ? QStringLiteral("&Tak") : QStringLiteral("&Nie"));
        });
        QSignalSpy finished(updater, &ManifestUpdater::finished);
        f.open(); // the check starts at the first activation
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QVERIFY(AllDialogsHandled());
        QVERIFY(barShown.contains(true));
        QVERIFY(!w.pbUpdate->isVisible());
        // The folder opened is the updates folder, caught by OpenedUrls instead of the desktop.
        QCOMPARE(opened.urls, open ? QList<QUrl>{QUrl::fromLocalFile(f.userPath("updates"))} : QList<QUrl>());
        // After the box is answered and pending events have run, the window is still shown: the
        // program does not close for the update.
        QVERIFY(HandlePendingEvents());
        QVERIFY(w.isVisible());

        // The next start finds the package checked: no download, no box, a word in the status bar.
        auto* later = new ManifestUpdater(server.url("/vantrel.ini"), QStringLiteral("1.0.0"),
                                          f.userPath("updates"), QString());
        // setUpdater replaces the updater; start() is called directly this time, as the window has
        // already been activated.
        w.setUpdater(later);
        QSignalSpy laterFinished(later, &ManifestUpdater::finished);
        later->start();
        QTRY_COMPARE_WITH_TIMEOUT(laterFinished.count(), 1, 10000);
        QCOMPARE(later->outcome(), QStringLiteral("already downloaded"));
        QCOMPARE(
            w.statusBar()->currentMessage(),
            QStringLiteral("Nowa wersja 9.0 czeka na instalację: %1").arg(QDir::toNativeSeparators(stored)));
        // Over both starts the package was requested only once.
        QCOMPARE(server.requested.count("/pkg.tar.gz"), 1);
    }
};

VANTREL_TEST_CLASS(TestUpdater)

#include "test_updater.moc"
