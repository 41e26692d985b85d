#include "core/subtitle/subtitle_reader.h"

#include "core/subtitle/subtitle_detect.h"
#include "core/subtitle/subtitle_shared_text.h"

#include <algorithm>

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

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool blank(QStringView text) {
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

// SubText as a view: no copy until a value is stored.
QStringView subView(QStringView line, int from, int count) {
    if (from < 1)
        from = 1;
    if (count <= 0 || from > line.size())
        return {};
    return line.mid(from - 1, std::min<qsizetype>(count, line.size() - (from - 1)));
}

QString tail(QStringView line, int from) {
    return subView(line, from, static_cast<int>(line.size()) - from + 1).toString();
}

// StoreComponent(PadTwoDigits(value)); two digits come from the shared table without an allocation.
QString component(QStringView value) {
    if (value.size() == 1) {
        if (isDigit(value.at(0)))
            return detail::SharedTwoDigits(0, value.at(0).unicode() - u'0');
        return QString(QChar(u'0')) + value.at(0);
    }
    if (value.size() >= 2 && isDigit(value.at(0)) && isDigit(value.at(1)))
        return detail::SharedTwoDigits(value.at(0).unicode() - u'0', value.at(1).unicode() - u'0');
    return value.left(std::min<qsizetype>(value.size(), 2)).toString();
}

// StoreFrame(value) with one allocation.
QString frame(QStringView value) {
    constexpr qsizetype kWidth = 15;
    if (value.size() >= kWidth)
        return value.toString();
    QString out(kWidth, u' ');
    std::copy(value.begin(), value.end(), out.begin() + (kWidth - value.size()));
    return out;
}

std::optional<SubtitleLine> parseTMPlayer(const QString& line) {
    const int a1 = nthPos(line, u':', 1);
    const int a2 = nthPos(line, u':', 2);
    const int a3 = nthPos(line, u':', 3);
    if (a3 < 6)
        return std::nullopt;
    const QStringView v(line);
    SubtitleLine row;
    row.startHours = component(subView(v, 1, a1 - 1));
    row.startMinutes = component(subView(v, a1 + 1, a2 - a1 - 1));
    row.startSeconds = component(subView(v, a2 + 1, a3 - a2 - 1));
    row.text = tail(v, a3 + 1);
    return row;
}

std::optional<SubtitleLine> parseFrames(const QString& line, QChar closer) {
    const int a = nthPos(line, closer, 1);
    const int b = nthPos(line, closer, 2);
    if (a >= b)
        return std::nullopt;
    const QStringView v(line);
    SubtitleLine row;
    row.startFrame = frame(subView(v, 2, a - 2));
    const QStringView end = subView(v, a + 2, b - a - 2);
    row.endFrame = blank(end) ? row.startFrame : frame(end);
    row.text = tail(v, b + 1);
    return row;
}

std::optional<SubtitleLine> parseDKS(const QString& line) {
    const int a1 = nthPos(line, u':', 1);
    const int a2 = nthPos(line, u':', 2);
    const int c = nthPos(line, u']', 1);
    if (c < 6)
        return std::nullopt;
    const QStringView v(line);
    SubtitleLine row;
    row.startHours = component(subView(v, 2, a1 - 2));
    row.startMinutes = component(subView(v, a1 + 1, a2 - a1 - 1));
    row.startSeconds = component(subView(v, a2 + 1, c - a2 - 1));
    row.text = tail(v, c + 1);
    return row;
}

std::optional<SubtitleLine> parsePowerDivX(const QString& line) {
    const int a1 = nthPos(line, u':', 1);
    const int a2 = nthPos(line, u':', 2);
    const int c = nthPos(line, u'}', 1);
    if (c < 6)
        return std::nullopt;
    const QStringView v(line);
    SubtitleLine row;
    row.startHours = component(subView(v, 2, a1 - 2));
    row.startMinutes = component(subView(v, a1 + 1, a2 - a1 - 1));
    row.startSeconds = component(subView(v, a2 + 1, c - a2 - 1));
    const int d = nthPos(line, u'{', 2);
    const int l = nthPos(line, u':', 3);
    const int m = nthPos(line, u':', 4);
    const int o = nthPos(line, u'}', 2);
    if (o >= 6) {
        row.endHours = component(subView(v, d + 1, l - d - 1));
        row.endMinutes = component(subView(v, l + 1, m - l - 1));
        row.endSeconds = component(subView(v, m + 1, o - m - 1));
        row.text = tail(v, o + 1);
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
