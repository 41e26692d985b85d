#include "core/subtitle/subtitle_detect.h"

#include "core/platform/safe_file.h"
#include "core/util/encodings.h"
#include "core/util/error.h"

#include <QFile>

namespace vantrel {

namespace {

constexpr int kSampleLines = 10;
constexpr int kVotesNeeded = 8;
// The ten sampled lines lie in this head of any real subtitle file; a longer line is judged on its part
// in the head. Anything else (a film given by mistake, megabytes of line ends) costs no more than this.
constexpr qint64 kDetectionHeadBytes = 64 * 1024;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Characters first..last (1-based, inclusive) each satisfy accept; the caller checked the length.
template <typename Accept> bool allOf(const QString& line, int first, int last, Accept accept) {
    for (int i = first; i <= last; ++i) {
        if (!accept(line.at(i - 1)))
            return false;
    }
    return true;
}

// A closing character after the first one, not counting the last character of the line.
bool hasSecondCloser(const QString& line, QChar closer) {
    const qsizetype first = line.indexOf(closer);
    if (first < 0)
        return false;
    const qsizetype secondToLast = line.size() - 2; // 0-based index of the second-to-last character
    for (qsizetype i = first + 1; i <= secondToLast; ++i) {
        if (line.at(i) == closer)
            return true;
    }
    return false;
}

QString withoutSpaces(const QString& line) {
    QString out;
    out.reserve(line.size());
    for (QChar c : line) {
        if (c != u' ')
            out.append(c);
    }
    return out;
}

bool dksLineVotes(const QString& line) {
    return line.contains(u']') && line.at(0) == u'[' &&
           allOf(line, 2, 7, [](QChar c) { return isDigit(c) || c == u':' || c == u'[' || c == u']'; });
}

bool dksWins(const QStringList& sample) {
    int count = 0;
    for (const QString& line : sample) {
        if (line.size() < 7)
            continue;
        if (dksLineVotes(line))
            ++count;
        if (!line.contains(u':'))
            count = 0;
    }
    return count >= kVotesNeeded;
}

template <typename Test> bool votes(const QStringList& sample, Test test) {
    int count = 0;
    for (const QString& line : sample) {
        if (test(line))
            ++count;
    }
    return count >= kVotesNeeded;
}

} // namespace

bool LooksLikeTMPlayerLine(const QString& line) {
    return line.size() >= 5 && allOf(line, 1, 5, [](QChar c) { return isDigit(c) || c == u':'; });
}

bool LooksLikeMicroDVDLine(const QString& line) {
    const QString s = withoutSpaces(line);
    return s.size() >= 6 && hasSecondCloser(s, u'}') && s.at(0) == u'{' &&
           allOf(s, 2, 6, [](QChar c) { return isDigit(c) || c == u'{' || c == u'}'; });
}

bool LooksLikePowerDivXLine(const QString& line) {
    return line.size() >= 14 && hasSecondCloser(line, u'}') && line.at(0) == u'{' &&
           allOf(line, 2, 14, [](QChar c) { return isDigit(c) || c == u':' || c == u'{' || c == u'}'; });
}

bool LooksLikeMediaPlayer2Line(const QString& line) {
    return line.size() >= 7 && line.contains(u']') && line.at(0) == u'[' &&
           allOf(line, 2, 7, [](QChar c) { return isDigit(c) || c == u'[' || c == u']'; });
}

SubtitleFormat DetectSubtitleFormat(const QStringList& lineBuffer, TimingNotation* notation) {
    if (notation)
        *notation = TimingNotation::Unknown;
    const QStringList sample = lineBuffer.mid(0, kSampleLines);

    SubtitleFormat result = SubtitleFormat::Unknown;
    if (votes(sample, LooksLikeTMPlayerLine))
        result = SubtitleFormat::TMPlayer;
    else if (votes(sample, LooksLikeMicroDVDLine))
        result = SubtitleFormat::MicroDVD;
    else if (dksWins(sample))
        result = SubtitleFormat::DKS;
    else if (votes(sample, LooksLikePowerDivXLine))
        result = SubtitleFormat::PowerDivX;
    else if (votes(sample, LooksLikeMediaPlayer2Line))
        result = SubtitleFormat::MediaPlayer2;

    if (notation && result != SubtitleFormat::Unknown)
        *notation = NotationOfFormat(result);
    return result;
}

SubtitleFormat DetectSubtitleFileFormat(const QString& path, QString* error) {
    QFile file;
    try {
        OpenRegularFile(file, path); // a pipe where a file is expected is an error, never a wait
    } catch (const FileError& e) {
        if (error)
            *error = e.message();
        return SubtitleFormat::Unknown;
    }
    const QByteArray head = file.read(kDetectionHeadBytes);
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = FileError(kCannotReadFile, {path, file.errorString()}).message();
        return SubtitleFormat::Unknown;
    }
    // Only the sample's lines are decoded when the head holds them all; a character cut at the end of a
    // longer head does not matter (the tests look at ASCII marks only). UTF-16 is decoded whole: its
    // line ends are two bytes.
    const bool utf16 = head.startsWith("ÿþ") || head.startsWith("þÿ");
    qsizetype end = head.size();
    int lineEnds = 0;
    for (qsizetype i = 0; i < head.size() && !utf16; ++i) {
        if (head[i] == '\n' && ++lineEnds == kSampleLines) {
            end = i + 1;
            break;
        }
    }
    return DetectSubtitleFormat(DecodeTextFile(QByteArrayView(head).first(end)).lines.mid(0, kSampleLines));
}

} // namespace vantrel
