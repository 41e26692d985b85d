/*
 * Runs one analysis of a film file. AnalyzeFile opens the file and lets RecognizeKind name its
 * kind from its content. runReader then passes the reader of that kind a MediaReadContext built
 * over the component's own members. The timer, the stop flag and the kind are shared by
 * AnalyzeFile, its CleanUp guard and requestStop, which can arrive while host.yield() or a reader
 * runs.
 */
#include "core/media/media_info.h"

#include "core/media/asf_reader.h"
#include "core/media/avi_reader.h"
#include "core/media/byte_source.h"
#include "core/media/dvd_reader.h"
#include "core/media/iso_media_reader.h"
#include "core/media/matroska_reader.h"
#include "core/media/media_read_context.h"
#include "core/media/mpeg_reader.h"
#include "core/media/mpeg_ts_reader.h"
#include "core/media/ogm_reader.h"
#include "core/media/realmedia_reader.h"
#include "core/media/recognize.h"
#include "core/util/thread_timer.h"

#include <QThread>

#include <memory>

namespace vantrel {

namespace {

// One tick of this interval is enough, because waitPanelShown_ keeps later ticks of the same
// analysis from showing the panel again.
constexpr unsigned kWaitPanelDelayMs = 2000;
const char* const kReaderFailed = "Wystąpił błąd podczas analizy pliku";
const QString kAnalysisFailed = QStringLiteral("Wystąpił błąd podczas analizy pliku %1: %2");
const QString kNotRecognised =
    QStringLiteral("Nie rozpoznano typu pliku %1: nie udało się odczytać jego początku.");

} // namespace

TMediaInfo::TMediaInfo(QObject* parent) : QObject(parent) {}

TMediaInfo::~TMediaInfo() = default;

void TMediaInfo::setINIFile(const QString& fileName) {
    iniFile_ = fileName;
    codecs_.LoadCodecTables(fileName, currentFileName_);
}

// Disabling the timer first means a stop given before two seconds never brings the panel up; a
// running reader sees stopRequested_ through its context reference.
void TMediaInfo::requestStop() {
    if (timer_)
        timer_->setEnabled(false);
    stopRequested_ = true;
    kind_ = MediaKind::Unknown;
}

// Each call first clears the stop, panel and failure state of the previous analysis; values_ is
// cleared further on, once it is known whether the file opens.
void TMediaInfo::AnalyzeFile(const QString& fileName, MediaHost& host) {
    stopRequested_ = false;
    waitPanelShown_ = false;
    analysisFailure_.reset();
    // No return here: with no file made below, the open check records the same failure and clears
    // the values.
    if (fileName.isEmpty())
        host.showError(QStringLiteral("ERROR"), QStringLiteral("File not found"));

    // One timer serves every analysis (its worker thread is started once, not per file); it runs only
    // while a reader works. Whatever happens below, it is stopped and the panel is hidden. Its ticks
    // arrive on this component's thread, so an analysis on another thread (a worker) goes without it:
    // the one who started that worker shows the panel.
    const bool ownThread = QThread::currentThread() == thread();
    TDravikTimer* timer = nullptr;
    if (ownThread) {
        if (!timer_) {
            timer_ = new TDravikTimer(this);
            timer_->setInterval(kWaitPanelDelayMs);
        }
        timer = timer_;
        // The handler holds host by reference, so it must not outlive this call; CleanUp resets it
        // to null on every way out.
        timer->OnTimer = [this, &host](TDravikTimer*) {
            if (!waitPanelShown_) {
                waitPanelShown_ = true;
                host.showWaitPanel();
            }
        };
    }
    struct CleanUp {
        TDravikTimer* timer;
        MediaHost& host;
        bool& stopRequested;
        MediaKind& kind;
        ~CleanUp() {
            // A stop given only through the host's token is copied into the component's flag, so
            // StopRequested() reports it either way.
            if (host.stopRequested()) {
                // As requestStop() leaves it.
                stopRequested = true;
                kind = MediaKind::Unknown;
            }
            if (!timer)
                return;
            timer->setEnabled(false);
            timer->OnTimer = nullptr;
            host.hideWaitPanel();
        }
    } cleanUp{timer, host, stopRequested_, kind_};

    currentFileName_ = fileName;
    std::unique_ptr<FileByteSource> file;
    if (!fileName.isEmpty())
        file = std::make_unique<FileByteSource>(fileName);
    if (!file || !file->isOpen()) {
        // Stale values of another film must never pass for this one's.
        values_.ClearValues();
        kind_ = MediaKind::Unknown;
        analysisFailure_ = file ? Error(file->openError()) : Error(QStringLiteral("File not found"));
        // For an empty name the error box above has already spoken, so the info message goes only
        // with a named file.
        if (file && showInfo_)
            host.showInfo(analysisFailure_->message());
        return;
    }
    values_.ClearValues();

    FileByteSource& source = *file;
    const RecognizeResult recognized = RecognizeKind(source, host, stopRequested_);
    kind_ = recognized.kind;
    if (recognized.readFailed) {
        if (showInfo_)
            host.showInfo(QStringLiteral("Błąd rozpoznawania typu pliku AA - -1"));
        analysisFailure_ = Error(kNotRecognised, {fileName});
        kind_ = MediaKind::Unknown;
        return;
    }
    if (stopRequested_ || host.stopRequested()) {
        kind_ = MediaKind::Unknown;
        return;
    }

    // The yield lets the host's event loop deliver a Stop click before any reader starts, hence
    // the second check.
    host.yield();
    if (stopRequested_ || host.stopRequested()) {
        kind_ = MediaKind::Unknown; // no reader starts after a stop
        return;
    }
    if (timer)
        timer->setEnabled(true);
    runReader(source, host);
    if (timer)
        timer->setEnabled(false);
}

void TMediaInfo::runReader(ByteSource& source, MediaHost& host) {
    // values_ and stopRequested_ are bound by reference, so whatever a reader writes before
    // throwing stays visible through the getters.
    MediaReadContext ctx{source,      values_,          host,  codecs_,         stopRequested_,
                         showInfo_,   currentFileName_, kind_, titleDvdStream_, textDvdStream_,
                         mpegVersion_};
    try {
        switch (kind_) {
        case MediaKind::Avi:
            ReadAvi(ctx);
            break;
        case MediaKind::Asf:
            ReadAsf(ctx);
            break;
        case MediaKind::Vcd:
            ReadVcd(ctx);
            break;
        case MediaKind::Mpeg:
            ReadMpeg(ctx);
            break;
        case MediaKind::Ogm:
            ReadOgm(ctx);
            break;
        case MediaKind::RealMediaVideo:
            ReadRealMedia(ctx);
            break;
        case MediaKind::DvdIfo:
            ReadDvd(ctx);
            break;
        case MediaKind::Matroska:
            ReadMatroska(ctx);
            break;
        case MediaKind::IsoMedia:
            ReadIsoMedia(ctx);
            break;
        case MediaKind::MpegTs:
            ReadMpegTs(ctx);
            break;
        default:
            // Audio files and unknown kinds: none of the ten values describes them.
            break;
        }
    } catch (const Error& e) {
        // A file error names its file already; anything else is told about the file analysed.
        if (dynamic_cast<const FileError*>(&e))
            analysisFailure_ = e;
        else
            analysisFailure_ = Error(kAnalysisFailed, {ctx.currentFileName}, e);
        if (showInfo_)
            host.showInfo(QString::fromUtf8(kReaderFailed));
    } catch (const std::exception& e) {
        // Exceptions outside the Error family carry only their what() text, which becomes the
        // second argument of the message.
        analysisFailure_ = Error(kAnalysisFailed, {ctx.currentFileName, QString::fromLocal8Bit(e.what())});
        if (showInfo_)
            host.showInfo(QString::fromUtf8(kReaderFailed));
    }
    // Copied back after a failure too, so a DVD reader that moved to its title set leaves
    // CurrentFileName() naming that set.
    currentFileName_ = ctx.currentFileName;
    mpegVersion_ = ctx.mpegVersion;
}

} // namespace vantrel
