#include "core/pairing/nfo_writer.h"

namespace vantrel {

const std::array<NfoLine, 11> kNfoLines = {{
    {nfoROZMIAR, u"Rozmiar", &TFileAVI::FileSize},
    {nfoCVIDEO, u"Kodek Video", &TFileAVI::VideoCodec},
    {nfoROZDZIEL, u"Rozdzielczość", &TFileAVI::Resolution},
    {nfoFPS, u"FPS", &TFileAVI::Fps},
    {nfoCZAS, u"Czas trwania", &TFileAVI::Duration},
    {nfoVBITRATE, u"Video Bitrate", &TFileAVI::VideoBitrate},
    {nfoCAUDIO, u"Kodek Audio", &TFileAVI::AudioCodec},
    {nfoSAMPLE_R, u"Sample Rate", &TFileAVI::SampleRate},
    {nfoABITRATE, u"Audio Bitrate", &TFileAVI::AudioBitrate},
    {nfoKANALY, u"Ilość Kanałów", &TFileAVI::Channels},
    {nfoSUBTYPE, u"Typ napisów", nullptr},
}};

QStringList BuildNfoLines(const TFileAVI& film, const QString& originalTitle, const QString& localTitle,
                          NfoFields fields, const NfoTexts& texts, const QString& subtitleFormat) {
    QStringList lines = texts.header;
    lines << texts.originalTitleCaption + QLatin1Char(' ') + originalTitle;
    lines << texts.localTitleCaption + QLatin1Char(' ') + localTitle;
    for (const NfoLine& line : kNfoLines) {
        if (!fields.testFlag(line.field))
            continue;
        const QString value = line.value ? film.*line.value : subtitleFormat;
        lines << QString::fromUtf16(line.label) + QStringLiteral(": ") + value;
    }
    lines << texts.footer;
    return lines;
}

QString NfoFileName(const TFileAVI& film) {
    return film.Path + RemoveFileNameExtension(film.FileName) + QStringLiteral(".nfo");
}

} // namespace vantrel
