#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace vantrel {

// Built-in video (four-character code) and audio (format tag) names, extended by the user codec file.
class CodecTables {
public:
    // Empties the user tables, then reads sections [Video] and [Audio] of the INI file (optional).
    // Nothing is read when fileName is empty or names the folder of currentFileName.
    void LoadCodecTables(const QString& fileName, const QString& currentFileName = {});
    QString VideoCodecName(const QString& code) const;
    QString AudioFormatName(uint16_t tag) const;

    const QStringList& userVideoCodes() const { return userVideoCodes_; }
    const QStringList& userAudioCodes() const { return userAudioCodes_; }

private:
    QStringList userVideoCodes_, userVideoNames_;
    QStringList userAudioCodes_, userAudioNames_;
};

QString AudioBitrateText(int32_t kbits);
QString ChannelsText(uint16_t count);

} // namespace vantrel
