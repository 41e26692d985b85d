#include "core/subtitle/subtitle_reader.h"

#include "core/subtitle/subtitle_detect.h"

namespace vantrel {

namespace {

// 1-based position of the n-th c, or -1 when there are fewer.
int nthPos(const QString& line, QChar c, int n) {
    const QChar* data = line.constData();
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == c && --n == 0)
            return static_cast<int>(i) + 1;
    }
    return -1;
}

bool blank(const QString& text) {
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

QString component(const QString& value) {
    return StoreComponent(PadTwoDigits(value));
}

std::optional<SubtitleLine> parseTMPlayer(const QString& line) {
    const int a1 = nthPos(line, u':', 1);
    const int a2 = nthPos(line, u':', 2);
    const int a3 = nthPos(line, u':', 3);
    if (a3 < 6)
        return std::nullopt;
    const int length = static_cast<int>(line.size());
    SubtitleLine row;
    row.startHours = component(SubText(line, 1, a1 - 1));
    row.startMinutes = component(SubText(line, a1 + 1, a2 - a1 - 1));
    row.startSeconds = component(SubText(line, a2 + 1, a3 - a2 - 1));
    row.text = SubText(line, a3 + 1, length - a3);
    return row;
}

std::optional<SubtitleLine> parseFrames(const QString& line, QChar closer) {
    const int a = nthPos(line, closer, 1);
    const int b = nthPos(line, closer, 2);
    if (a >= b)
        return std::nullopt;
    const int length = static_cast<int>(line.size());
    SubtitleLine row;
    row.startFrame = StoreFrame(SubText(line, 2, a - 2));
    const QString end = SubText(line, a + 2, b - a - 2);
    row.endFrame = blank(end) ? row.startFrame : StoreFrame(end);
    row.text = SubText(line, b + 1, length - b);
    return row;
}

std::optional<SubtitleLine> parseDKS(const QString& line) {
    const int a1 = nthPos(line, u':', 1);
    const int a2 = nthPos(line, u':', 2);
    const int c = nthPos(line, u']', 1);
    if (c < 6)
        return std::nullopt;
    const int length = static_cast<int>(line.size());
    SubtitleLine row;
    row.startHours = component(SubText(line, 2, a1 - 2));
    row.startMinutes = component(SubText(line, a1 + 1, a2 - a1 - 1));
    row.startSeconds = component(SubText(line, a2 + 1, c - a2 - 1));
    row.text = SubText(line, c + 1, length - c);
    return row;
}

std::optional<SubtitleLine> parsePowerDivX(const QString& line) {
    const int a1 = nthPos(line, u':', 1);
    const int a2 = nthPos(line, u':', 2);
    const int c = nthPos(line, u'}', 1);
    if (c < 6)
        return std::nullopt;
    const int length = static_cast<int>(line.size());
    SubtitleLine row;
    row.startHours = component(SubText(line, 2, a1 - 2));
    row.startMinutes = component(SubText(line, a1 + 1, a2 - a1 - 1));
    row.startSeconds = component(SubText(line, a2 + 1, c - a2 - 1));
    const int d = nthPos(line, u'{', 2);
    const int l = nthPos(line, u':', 3);
    const int m = nthPos(line, u':', 4);
    const int o = nthPos(line, u'}', 2);
    if (o >= 6) {
        row.endHours = component(SubText(line, d + 1, l - d - 1));
        row.endMinutes = component(SubText(line, l + 1, m - l - 1));
        row.endSeconds = component(SubText(line, m + 1, o - m - 1));
        row.text = SubText(line, o + 1, length - o);
    }
    return row;
}

} // namespace

QString SubText(const QString& line, int from, int count) {
    if (from < 1)
        from = 1;
    if (count <= 0 || from > line.size())
        return {};
    return line.mid(from - 1, count);
}

std::optional<SubtitleLine> ParseSubtitleLine(SubtitleFormat format, const QString& line) {
    switch (format) {
    case SubtitleFormat::TMPlayer:
        return parseTMPlayer(line);
    case SubtitleFormat::MicroDVD:
        return parseFrames(line, u'}');
    case SubtitleFormat::DKS:
        return parseDKS(line);
    case SubtitleFormat::PowerDivX:
        return parsePowerDivX(line);
    case SubtitleFormat::MediaPlayer2:
        return parseFrames(line, u']');
    case SubtitleFormat::Unknown:
        break;
    }
    return std::nullopt;
}

int ReadSubtitleLines(SubtitleDocument& document, const SubtitleCallbacks& callbacks) {
    const SubtitleFormat format = document.tableFormat();
    if (!document.hasTable() || format == SubtitleFormat::Unknown)
        return 0;
    // A STOP pressed while no run was active belongs to no run: drop it.
    document.setStopPressed(false);
    callbacks.doYield();

    std::vector<SubtitleLine> rows;
    rows.reserve(static_cast<size_t>(document.lineBuffer().size()));
    for (const QString& line : document.lineBuffer()) {
        if (callbacks.yield) {
            callbacks.yield();
        }
        if (document.stopPressed())
            break;
        if (std::optional<SubtitleLine> row = ParseSubtitleLine(format, line))
            rows.push_back(std::move(*row));
    }
    const int read = static_cast<int>(rows.size());
    document.appendRows(std::move(rows));
    document.first();
    return read;
}

SubtitleFormat OpenSubtitleFile(SubtitleDocument& document, const QString& path,
                                const SubtitleCallbacks& callbacks) {
    document.loadFile(path);
    const SubtitleFormat format = document.detectFormat();
    if (document.buildLineTable(format))
        ReadSubtitleLines(document, callbacks);
    return format;
}

} // namespace vantrel
