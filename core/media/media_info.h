#pragma once

#include "core/media/codec_tables.h"
#include "core/media/media_host.h"
#include "core/media/media_values.h"
#include "core/util/error.h"

#include <QObject>
#include <QString>

#include <optional>

namespace vantrel {

class TDravikTimer;

// Reads the technical data of one film file and hands it out as ten texts. The kind of file is told by its
// content; the reader for that kind fills the values. A wait panel is asked for when the work lasts longer
// than two seconds. The host's token stops a reader at its next poll (from any thread); requestStop()
// does the same on the component's own thread. An analysis may run on a worker thread as long as nothing
// else uses the component meanwhile.
class TMediaInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString INIFile READ INIFile WRITE setINIFile)
    Q_PROPERTY(bool ShowInfo READ ShowInfo WRITE setShowInfo)
    Q_PROPERTY(bool ShowWait READ ShowWait WRITE setShowWait)
    Q_PROPERTY(QString TitleDVDStream READ TitleDVDStream WRITE setTitleDVDStream)
    Q_PROPERTY(QString TextDVDStream READ TextDVDStream WRITE setTextDVDStream)
public:
    explicit TMediaInfo(QObject* parent = nullptr);
    ~TMediaInfo() override;

    // Never throws; results through the getters. A file that cannot be opened leaves all ten empty.
    void AnalyzeFile(const QString& fileName, MediaHost& host);

    QString GetFps() const { return values_.Fps; }
    QString GetDuration() const { return values_.Duration; }
    QString GetFileSize() const { return values_.FileSize; }
    QString GetVideoCodec() const { return values_.VideoCodec; }
    QString GetResolution() const { return values_.Resolution; }
    QString GetVideoBitrate() const { return values_.VideoBitrate; }
    QString GetChannels() const { return values_.Channels; }
    QString GetAudioCodec() const { return values_.AudioCodec; }
    QString GetSampleRate() const { return values_.SampleRate; }
    QString GetAudioBitrate() const { return values_.AudioBitrate; }
    const MediaValues& values() const { return values_; }

    QString INIFile() const { return iniFile_; }
    void setINIFile(const QString& fileName); // reloads the user codec tables
    bool ShowInfo() const { return showInfo_; }
    void setShowInfo(bool on) { showInfo_ = on; }
    // Kept with a window's settings; the wait panel follows the two-second timer alone.
    bool ShowWait() const { return showWait_; }
    void setShowWait(bool on) { showWait_ = on; }
    QString TitleDVDStream() const { return titleDvdStream_; }
    void setTitleDVDStream(const QString& text) { titleDvdStream_ = text; }
    QString TextDVDStream() const { return textDvdStream_; }
    void setTextDVDStream(const QString& text) { textDvdStream_ = text; }

    MediaKind Kind() const { return kind_; }
    // Why the last analysis could not be done (the file could not be opened or a reader failed on it);
    // empty when it was. A file of no known kind is no failure.
    // The same as an Error, its message key kept for translation; null when the analysis was done.
    const Error* AnalysisFailure() const { return analysisFailure_ ? &*analysisFailure_ : nullptr; }
    QString AnalysisError() const { return analysisFailure_ ? analysisFailure_->message() : QString(); }
    // Stopped by requestStop() or by the host's token during the last analysis.
    bool StopRequested() const { return stopRequested_; }
    // The file under analysis; the DVD reader moves it to the title set it reads.
    QString CurrentFileName() const { return currentFileName_; }
    vantrel::MpegVersion MpegVersion() const { return mpegVersion_; }
    const CodecTables& codecTables() const { return codecs_; }

public Q_SLOTS:
    // The wait panel's Stop button: the reader returns at its next poll, keeping what it has found.
    void requestStop();

private:
    void runReader(class ByteSource& source, MediaHost& host);

    MediaValues values_;
    CodecTables codecs_;
    QString iniFile_;
    QString titleDvdStream_;
    QString textDvdStream_;
    QString currentFileName_;
    std::optional<Error> analysisFailure_;
    bool showInfo_ = false;
    bool showWait_ = false;
    bool stopRequested_ = false;
    bool waitPanelShown_ = false;
    MediaKind kind_ = MediaKind::Unknown;
    vantrel::MpegVersion mpegVersion_ = vantrel::MpegVersion::None;
    TDravikTimer* timer_ = nullptr; // child object, made at the first analysis
};

} // namespace vantrel
