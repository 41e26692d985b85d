#include "core/pairing/nfo_writer.h"

namespace vantrel {

const std::array<NfoLine, 11> kNfoLines = {{
    {nfoROZMIAR, &MediaValues::FileSize},
    {nfoCVIDEO, &MediaValues::VideoCodec},
    {nfoROZDZIEL, &MediaValues::Resolution},
    {nfoFPS, &MediaValues::Fps},
    {nfoCZAS, &MediaValues::Duration},
    {nfoVBITRATE, &MediaValues::VideoBitrate},
    {nfoCAUDIO, &MediaValues::AudioCodec},
    {nfoSAMPLE_R, &MediaValues::SampleRate},
    {nfoABITRATE, &MediaValues::AudioBitrate},
    {nfoKANALY, &MediaValues::Channels},
    {nfoSUBTYPE, nullptr},
}};

QStringList BuildNfoLines(const TFileAVI& film, const QString& originalTitle, const QString& localTitle,
                          NfoFields fields, const NfoTexts& texts, const QString& subtitleFormat) {
    QStringList lines = texts.header;
    lines << texts.originalTitleCaption + QLatin1Char(' ') + originalTitle;
    lines << texts.localTitleCaption + QLatin1Char(' ') + localTitle;
    for (const NfoLine& line : kNfoLines) {
        if (!fields.testFlag(line.field))
            continue;
        const QString value = line.value ? film.Media.*line.value : subtitleFormat;
        lines << NfoFieldLabel(line.field, texts.lookup) + QStringLiteral(": ") + value;
    }
    lines << texts.footer;
    return lines;
}

QString NfoFileName(const TFileAVI& film) {
    return film.Path + RemoveFileNameExtension(film.FileName) + QStringLiteral(".nfo");
}

} // namespace vantrel
