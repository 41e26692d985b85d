/*
 * Builds the lines of a film's NFO file, names that file beside the film, and tells whether an
 * existing file of that name was written here. BuildNfoLines walks kNfoLines in order, so that
 * table fixes both the line order and which MediaValues member fills each line.
 */
#include "core/pairing/nfo_writer.h"

#include "core/util/encodings.h"

#include <QFile>

#include <sys/stat.h>

namespace vantrel {

// Row order is line order.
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
        // A null member pointer marks the subtitle-type row, which takes subtitleFormat (empty
        // when no paired file was given).
        const QString value = line.value ? film.Media.*line.value : subtitleFormat;
        lines << NfoFieldLabel(line.field, texts.lookup) + QStringLiteral(": ") + value;
    }
    lines << texts.footer;
    return lines;
}

QString NfoFileName(const TFileAVI& film) {
    return film.Path + RemoveFileNameExtension(film.FileName) + QStringLiteral(".nfo");
}

bool IsWrittenNfoFile(const QString& path, const NfoTexts& texts) {
    // Header and footer come from the catalogue and may be long, but an NFO file stays small.
    constexpr qint64 kMaxNfoBytes = 256 * 1024;
    struct stat st {};
    // lstat does not follow links, so a symbolic link fails S_ISREG and counts as the user's file;
    // an oversized file is rejected before it is read.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > kMaxNfoBytes)
        return false;
    const std::optional<TextFileContent> content = ReadTextFile(path);
    if (!content)
        return false;
    const NfoTexts builtIn;
    const QStringList& lines = content->lines;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        // Two adjacent title lines, original then local, under either the given captions or the
        // built-in defaults mark the file as written here.
        for (const NfoTexts* captions : {&texts, &builtIn}) {
            if (lines.at(i).startsWith(captions->originalTitleCaption + QLatin1Char(' ')) &&
                lines.at(i + 1).startsWith(captions->localTitleCaption + QLatin1Char(' ')))
                return true;
        }
    }
    return false;
}

} // namespace vantrel
