/*
 * Checks the manifest and downloads the package. start validates the configured address and
 * fetches the manifest. manifestArrived parses and compares it, then either offers again a
 * matching stored package or opens an atomic writer and starts the file download. fileDataArrived
 * streams pieces into the writer and a SHA-256 hash, and fileArrived commits the file only when no
 * write error, refused redirect, network error or hash mismatch occurred. Every ending except an
 * empty address goes through finish; reply_ holds the single request in flight, and each fetch is
 * made by get, which checks every redirect.
 */
#include "ui/main/updater.h"

#include "core/config/options.h"
#include "core/platform/safe_file.h"
#include "core/util/ini_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

namespace vantrel {

namespace {

// The section the manifest's keys must sit under; it is compared without regard to case.
const QString kSection = QStringLiteral("Vantrel");

// A name to store a download under: the last segment of the address, with nothing that could reach
// another folder.
QString SafeFileName(const QString& name) {
    QString safe = QFileInfo(name).fileName();
    for (QChar& c : safe) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QStringLiteral("update");
    return safe;
}

} // namespace

// Blank lines and lines starting with ';' or '#' are skipped. A header line switches inSection,
// and key=value lines count only inside the Vantrel section. A line without '=', or with '='
// first, is ignored. A repeated key overwrites the earlier value.
std::optional<UpdateManifest> ParseUpdateManifest(const QByteArray& text) {
    UpdateManifest manifest;
    bool inSection = false;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            inSection = QString::fromUtf8(line.mid(1, line.size() - 2))
                            .trimmed()
                            .compare(kSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inSection || eq <= 0)
            continue;
        const QString key = QString::fromUtf8(line.left(eq)).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
            manifest.version = QString::fromUtf8(value);
        else if (key.compare(QLatin1String("File"), Qt::CaseInsensitive) == 0)
            manifest.file = QString::fromUtf8(value);
        else if (key.compare(QLatin1String("SHA256"), Qt::CaseInsensitive) == 0)
            manifest.sha256 = QByteArray::fromHex(value);
    }
    // The hex value must decode to exactly 32 bytes, the length of a SHA-256 digest.
    if (manifest.version.isEmpty() || manifest.file.isEmpty() || manifest.sha256.size() != 32)
        return std::nullopt;
    return manifest;
}

// Returns -1, 0 or 1. A part that does not parse as a number counts as 0. For example, "1.10"
// against "1.9" compares 10 with 9 and gives 1, and "1.2" against "1.2.0" gives 0.
int CompareVersions(const QString& a, const QString& b) {
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qlonglong x = i < pa.size() ? pa.at(i).toLongLong() : 0;
        const qlonglong y = i < pb.size() ? pb.at(i).toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool IsAllowedUpdateAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

// A missing settings file gives an empty address without the file being created.
QString ManifestUpdater::ConfiguredAddress(const QString& programFolder) {
    const QString path = SettingsFilePath(programFolder);
    if (!QFileInfo::exists(path))
        return {};
    const IniFile ini(path);
    return ini.ReadString(QStringLiteral("OPTIONS"), QStringLiteral("UpdateURL"), QString()).trimmed();
}

ManifestUpdater::ManifestUpdater(QString address, QString currentVersion, QString downloadFolder,
                                 QString logFile, QObject* parent)
    : Updater(parent), address_(std::move(address)), currentVersion_(std::move(currentVersion)),
      downloadFolder_(std::move(downloadFolder)), logFile_(std::move(logFile)) {}

// A request still in flight is aborted; the QPointer is already null when its reply is gone.
ManifestUpdater::~ManifestUpdater() {
    if (reply_)
        reply_->abort();
}

// Redirects are at most five, and the read buffer caps how much of the reply sits in memory. Under
// UserVerifiedRedirectPolicy each redirect waits for redirectAllowed. The lambda emits it for an
// allowed target; otherwise it records the target and aborts, and the finished handler then
// reports the refusal instead of the abort error.
QNetworkReply* ManifestUpdater::get(const QUrl& url, qint64 readBufferBytes) {
    QNetworkRequest request(url);
    // Qt's own policies let plain http go to another host; every redirect is checked here instead.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = network_->get(request);
    reply->setReadBufferSize(readBufferBytes);
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& next) {
        if (IsAllowedUpdateAddress(next)) {
            log(QStringLiteral("redirected to %1").arg(next.toString()));
            emit reply->redirectAllowed();
            return;
        }
        refusedRedirect_ = next.toString();
        reply->abort();
    });
    return reply;
}

void ManifestUpdater::start() {
    // Only one check runs at a time.
    if (reply_)
        return;
    // This path sets outcome_ without calling finish, so finished is not emitted.
    if (address_.trimmed().isEmpty()) {
        outcome_ = QStringLiteral("no address");
        return; // nothing configured: no check and no network access
    }
    const QUrl url(address_.trimmed());
    if (!IsAllowedUpdateAddress(url)) {
        finish(QStringLiteral("refused address %1 (https, or http to this machine only)").arg(address_));
        return;
    }
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    log(QStringLiteral("checking %1").arg(url.toString()));
    // Cleared so that a refusal from an earlier check does not mark this one.
    refusedRedirect_.clear();
    reply_ = get(url, kMaxManifestBytes);
    connect(reply_, &QNetworkReply::finished, this, &ManifestUpdater::manifestArrived);
    // A manifest beyond kMaxManifestBytes is aborted, and manifestArrived then sees the error.
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > kMaxManifestBytes && reply_)
            reply_->abort();
    });
}

void ManifestUpdater::manifestArrived() {
    // reply_ is cleared first so that isRunning reads false. deleteLater is used because this runs
    // inside the reply's own finished signal; the reply stays usable below until control returns
    // to the event loop.
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    if (!refusedRedirect_.isEmpty()) {
        finish(QStringLiteral("manifest: refused redirect to %1").arg(refusedRedirect_));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        finish(QStringLiteral("manifest: %1").arg(reply->errorString()));
        return;
    }
    const std::optional<UpdateManifest> manifest = ParseUpdateManifest(reply->read(kMaxManifestBytes));
    if (!manifest) {
        finish(QStringLiteral("manifest: not a version manifest"));
        return;
    }
    // Only a strictly newer version goes on; an equal or older one is reported up to date.
    if (CompareVersions(manifest->version, currentVersion_) <= 0) {
        finish(QStringLiteral("up to date (%1)").arg(currentVersion_));
        return;
    }
    // Resolved against the reply's final address, after any redirects, so a relative File follows
    // the redirected location.
    const QUrl fileUrl = reply->url().resolved(QUrl(manifest->file));
    if (!IsAllowedUpdateAddress(fileUrl)) {
        finish(QStringLiteral("refused file address %1").arg(fileUrl.toString()));
        return;
    }
    const QString name = SafeFileName(fileUrl.path());
    if (!QDir().mkpath(downloadFolder_)) {
        finish(QStringLiteral("download: cannot create %1").arg(downloadFolder_));
        return;
    }
    const QString target = QDir(downloadFolder_).filePath(name);
    // A package checked on an earlier start is still there: it is offered again, not fetched again.
    QFile stored;
    // OpenRegularFile throws FileError when no file is there or it cannot be read. A matching hash
    // offers the stored file with newlyDownloaded false. A mismatch falls through, and the file is
    // downloaded again.
    try {
        OpenRegularFile(stored, target);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (hash.addData(&stored) && hash.result() == manifest->sha256) {
            downloadedFile_ = target;
            emit packageReady(manifest->version, target, false);
            finish(QStringLiteral("already downloaded"));
            return;
        }
    } catch (const FileError&) {
        // none there (or unreadable): it is downloaded
    }
    // Closed before the writer takes over the target.
    stored.close();
    try {
        writer_ = std::make_unique<AtomicFileWriter>(target, LinkRule::Refuse);
    } catch (const Error& e) {
        finish(QStringLiteral("download: %1").arg(e.message()));
        return;
    }
    // A fresh hash and a cleared write error for this download.
    hash_ = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    writeError_.clear();
    log(QStringLiteral("version %1 found, downloading %2").arg(manifest->version, fileUrl.toString()));
    reply_ = get(fileUrl, kReadBufferBytes);
    fileName_ = name;
    fileTotal_ = 0;
    fileStored_ = 0;
    // The download is aborted when either the received or the announced size exceeds kMaxFileBytes
    // (1 GiB). An unknown total (-1) is kept as 0.
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if ((received > kMaxFileBytes || total > kMaxFileBytes) && reply_) {
            reply_->abort();
            return;
        }
        fileTotal_ = std::max<qint64>(total, 0);
    });
    connect(reply_, &QNetworkReply::readyRead, this, &ManifestUpdater::fileDataArrived);
    connect(reply_, &QNetworkReply::finished, this,
            [this, manifest = *manifest, name] { fileArrived(manifest, name); });
}

// Does nothing once a write error has dropped the writer or the reply is gone.
void ManifestUpdater::fileDataArrived() {
    if (!reply_ || !writer_)
        return;
    // Piece by piece into the file and the hash; never the whole package in memory.
    while (reply_->bytesAvailable() > 0) {
        const QByteArray piece = reply_->read(kReadBufferBytes);
        // An empty read ends the loop so that it cannot spin.
        if (piece.isEmpty())
            break;
        hash_->addData(piece);
        try {
            writer_->write(piece);
        } catch (const Error& e) {
            writeError_ = e.message();
            writer_.reset();
            reply_->abort();
            return;
        }
        fileStored_ += piece.size();
    }
    // Progress counts what is stored, not what the network layer holds.
    if (fileTotal_ == 0)
        fileTotal_ = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    emit fileProgress(fileName_, fileTotal_, fileStored_);
}

void ManifestUpdater::fileArrived(const UpdateManifest& manifest, const QString& name) {
    // Drains any data left in the reply while reply_ is still set, so the hash and the file cover
    // every byte before the checks below.
    fileDataArrived();
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    // Moved out, so writer_ is empty whichever way this returns; commit below is the only call
    // made on the writer.
    std::unique_ptr<AtomicFileWriter> writer = std::move(writer_);
    // Emitted before the checks, so it also fires for a download that then fails.
    emit fileDownloaded(name);
    if (!writeError_.isEmpty()) {
        finish(QStringLiteral("download: %1").arg(writeError_));
        return;
    }
    if (!refusedRedirect_.isEmpty()) {
        finish(QStringLiteral("download: refused redirect to %1").arg(refusedRedirect_));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        finish(QStringLiteral("download: %1").arg(reply->errorString()));
        return;
    }
    // The digest of every stored byte, compared with the manifest's value.
    if (hash_->result() != manifest.sha256) {
        finish(QStringLiteral("download: %1 does not match its SHA256, discarded").arg(name));
        return;
    }
    const QString target = QDir(downloadFolder_).filePath(name);
    try {
        writer->commit();
    } catch (const Error& e) {
        finish(QStringLiteral("download: %1").arg(e.message()));
        return;
    }
    downloadedFile_ = target;
    log(QStringLiteral("stored %1").arg(target));
    emit packageReady(manifest.version, target, true);
    finish(QStringLiteral("downloaded"));
}

void ManifestUpdater::finish(const QString& outcome) {
    outcome_ = outcome;
    log(outcome);
    emit finished();
}

void ManifestUpdater::log(const QString& line) const {
    if (logFile_.isEmpty())
        return;
    // The log's name is the program's own: a link found there is not followed.
    const int fd = ::open(QFile::encodeName(logFile_).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    QFile file;
    // AutoCloseHandle hands fd to the QFile, which closes it. If the QFile cannot open, fd is
    // closed here instead.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text,
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    QTextStream out(&file);
    // An ISO timestamp, then the line. The stream flushes when it is destroyed, before the file
    // closes.
    out << QDateTime::currentDateTime().toString(Qt::ISODate) << ' ' << line << '\n';
}

} // namespace vantrel
