#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCryptographicHash>

#include <memory>
#include <optional>

class QNetworkAccessManager;

// The web update: a background check for a newer version of the program and the download of it. The main
// window starts it once and handles its events (progress, downloaded, package ready). The program never
// installs a package itself: it tells the user where the checked package lies.
namespace vantrel {

class AtomicFileWriter;

class Updater : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts the check in the background. Never blocks and never shows anything itself.
    virtual void start() = 0;

signals:
    // A download is under way: size bytes in all (0 while unknown), position bytes so far.
    void fileProgress(const QString& file, qint64 size, qint64 position);
    void fileDownloaded(const QString& file);
    // A newer version's package lies checked at file: just downloaded (newlyDownloaded), or found there
    // from an earlier start, in which case nothing was downloaded again.
    void packageReady(const QString& version, const QString& file, bool newlyDownloaded);
};

// The version manifest an update address names, a small INI text:
//
//     [Vantrel]
//     Version=1.2.0
//     File=Vantrel-1.2.0-linux.tar.gz      (relative to the manifest's address, or absolute)
//     SHA256=<64 hex digits of the file>
struct UpdateManifest {
    QString version;
    QString file;
    QByteArray sha256; // raw 32 bytes
};
// nullopt when the text lacks a version, a file or a well-formed SHA256 value.
std::optional<UpdateManifest> ParseUpdateManifest(const QByteArray& text);

// Compares dotted version numbers part by part ("1.10" is newer than "1.9"; missing parts count as 0).
int CompareVersions(const QString& a, const QString& b);

// An address the updater may fetch from: https, or plain http to this machine only. Every redirect is held
// to the same rule.
bool IsAllowedUpdateAddress(const QUrl& url);

// Reads the manifest from an address, downloads a newer version's file into a folder of its own and checks
// it against the manifest's SHA256 before announcing it. The download streams to its file (through the
// atomic writer, hashed as it comes), so memory stays small whatever its size; a package already there
// and matching is not downloaded again. The downloaded file is kept for the user to install; nothing
// downloaded is ever run. With no address configured it does nothing at all: no network access is made.
class ManifestUpdater : public Updater {
    Q_OBJECT

public:
    static constexpr qint64 kMaxManifestBytes = 64 * 1024;
    static constexpr qint64 kMaxFileBytes = qint64(1) << 30;
    // The most of a download held in memory at a time.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    // The address configured in <programFolder>/SubTitle.ini, section OPTIONS, key "UpdateURL"; empty
    // when none is.
    static QString ConfiguredAddress(const QString& programFolder);

    // logFile: a file the updater appends its notes to; empty writes none.
    ManifestUpdater(QString address, QString currentVersion, QString downloadFolder, QString logFile,
                    QObject* parent = nullptr);
    ~ManifestUpdater() override;

    void start() override;

    bool isRunning() const { return reply_ != nullptr; }
    // Where the last verified download was stored; empty until one was.
    const QString& downloadedFile() const { return downloadedFile_; }
    // What ended the last check (for the log and tests): "up to date", "downloaded", an error text ...
    const QString& outcome() const { return outcome_; }

signals:
    // The check is over, whatever its outcome.
    void finished();

private:
    QNetworkReply* get(const QUrl& url, qint64 readBufferBytes);
    void manifestArrived();
    void fileDataArrived();
    void fileArrived(const UpdateManifest& manifest, const QString& name);
    void finish(const QString& outcome);
    void log(const QString& line) const;

    QString address_;
    QString currentVersion_;
    QString downloadFolder_;
    QString logFile_;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QString downloadedFile_;
    QString outcome_;
    QString refusedRedirect_;
    std::unique_ptr<AtomicFileWriter> writer_;
    std::unique_ptr<QCryptographicHash> hash_;
    QString writeError_;
    QString fileName_;      // the package being downloaded
    qint64 fileTotal_ = 0;  // its size as the server announced it (0: not said)
    qint64 fileStored_ = 0; // bytes written to its file so far
};

} // namespace vantrel
