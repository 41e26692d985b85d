#include "core/subtitle/subtitle_detect.h"

#include "core/util/encodings.h"

namespace vantrel {

namespace {

constexpr int kSampleLines = 10;
constexpr int kVotesNeeded = 8;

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
    QString readError;
    const std::optional<TextFileContent> content = ReadTextFile(path, &readError);
    if (!content) {
        if (error)
            *error = readError;
        return SubtitleFormat::Unknown;
    }
    return DetectSubtitleFormat(content->lines);
}

} // namespace vantrel
