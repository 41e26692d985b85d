#include "core/subtitle/subtitle_reader.h"

#include "core/subtitle/subtitle_detect.h"
#include "core/util/log_categories.h"

#include <algorithm>
#include <limits>

namespace vantrel {

namespace {

using C = SubtitleColumn;

// 1-based positions of the first n occurrences of c (-1 for the missing ones), in one pass.
template <int N> std::array<int, N> positions(QStringView line, QChar c) {
    std::array<int, N> found;
    found.fill(-1);
    int n = 0;
    const QChar* data = line.data();
    for (qsizetype i = 0, size = line.size(); i < size && n < N; ++i) {
        if (data[i] == c)
            found[static_cast<size_t>(n++)] = static_cast<int>(i) + 1;
    }
    return found;
}

bool blank(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

// SubText as a view: no copy until a value is stored.
QStringView subView(QStringView line, int from, int count) {
    if (from < 1)
        from = 1;
    if (count <= 0 || from > line.size())
        return {};
    return line.mid(from - 1, std::min<qsizetype>(count, line.size() - (from - 1)));
}

// Where a line's text starts (a 1-based position, past the end for none); kNoText when the format takes
// no text from the line at all.
constexpr int kNoText = std::numeric_limits<int>::max();

// The text from the 1-based position from to the end. The line's own storage becomes the text (the
// characters before it are dropped in place), so reading a file allocates no second copy of its texts.
QString takeTail(QString&& line, int from) {
    if (from > line.size())
        return {};
    QString text = std::move(line);
    text.remove(0, from - 1);
    return text;
}

// Each reader takes the timing values of a line into row and returns where its text starts, or 0 when the
// line lacks the format's structure (row untouched then).
int parseTMPlayer(QStringView v, SubtitleLine& row) {
    const auto a = positions<3>(v, u':');
    if (a[2] < 6)
        return 0;
    row.setValueFromFile(C::StartHours, subView(v, 1, a[0] - 1));
    row.setValueFromFile(C::StartMinutes, subView(v, a[0] + 1, a[1] - a[0] - 1));
    row.setValueFromFile(C::StartSeconds, subView(v, a[1] + 1, a[2] - a[1] - 1));
    return a[2] + 1;
}

int parseFrames(QStringView v, QChar closer, SubtitleLine& row) {
    const auto p = positions<2>(v, closer);
    const int a = p[0];
    const int b = p[1];
    if (a >= b)
        return 0;
    const QStringView start = subView(v, 2, a - 2);
    const QStringView end = subView(v, a + 2, b - a - 2);
    row.setValue(C::StartFrame, start);
    row.setValue(C::EndFrame, blank(end) ? start : end);
    return b + 1;
}

int parseDKS(QStringView v, SubtitleLine& row) {
    const auto a = positions<2>(v, u':');
    const int c = positions<1>(v, u']')[0];
    if (c < 6)
        return 0;
    row.setValueFromFile(C::StartHours, subView(v, 2, a[0] - 2));
    row.setValueFromFile(C::StartMinutes, subView(v, a[0] + 1, a[1] - a[0] - 1));
    row.setValueFromFile(C::StartSeconds, subView(v, a[1] + 1, c - a[1] - 1));
    return c + 1;
}

int parsePowerDivX(QStringView v, SubtitleLine& row) {
    const auto a = positions<4>(v, u':');
    const auto closers = positions<2>(v, u'}');
    const int c = closers[0];
    if (c < 6)
        return 0;
    row.setValueFromFile(C::StartHours, subView(v, 2, a[0] - 2));
    row.setValueFromFile(C::StartMinutes, subView(v, a[0] + 1, a[1] - a[0] - 1));
    row.setValueFromFile(C::StartSeconds, subView(v, a[1] + 1, c - a[1] - 1));
    const int d = positions<2>(v, u'{')[1];
    const int l = a[2];
    const int m = a[3];
    const int o = closers[1];
    if (o < 6)
        return kNoText;
    row.setValueFromFile(C::EndHours, subView(v, d + 1, l - d - 1));
    row.setValueFromFile(C::EndMinutes, subView(v, l + 1, m - l - 1));
    row.setValueFromFile(C::EndSeconds, subView(v, m + 1, o - m - 1));
    return o + 1;
}

int parseTiming(SubtitleFormat format, QStringView line, SubtitleLine& row) {
    switch (format) {
    case SubtitleFormat::TMPlayer:
        return parseTMPlayer(line, row);
    case SubtitleFormat::MicroDVD:
        return parseFrames(line, u'}', row);
    case SubtitleFormat::DKS:
        return parseDKS(line, row);
    case SubtitleFormat::PowerDivX:
        return parsePowerDivX(line, row);
    case SubtitleFormat::MediaPlayer2:
        return parseFrames(line, u']', row);
    case SubtitleFormat::Unknown:
        break;
    }
    return 0;
}

bool parseInto(SubtitleFormat format, QString&& line, SubtitleLine& row) {
    const int textFrom = parseTiming(format, line, row);
    if (textFrom == 0)
        return false;
    if (textFrom != kNoText)
        row.text = takeTail(std::move(line), textFrom);
    return true;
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
    SubtitleLine row;
    if (!parseInto(format, QString(line), row))
        return std::nullopt;
    return row;
}

bool ParseSubtitleLineInto(SubtitleFormat format, QString&& line, SubtitleLine& row) {
    return parseInto(format, std::move(line), row);
}

bool ParseSubtitleTimingInto(SubtitleFormat format, QStringView timing, QString&& text, SubtitleLine& row) {
    const int textFrom = parseTiming(format, timing, row);
    if (textFrom == 0)
        return false;
    if (textFrom == kNoText)
        row.text = QString();
    else if (textFrom > timing.size())
        row.text = std::move(text); // the usual case: the timing ends where the text begins
    else
        row.text = timing.mid(textFrom - 1).toString() + text;
    return true;
}

int ReadSubtitleLines(SubtitleDocument& document, const SubtitleCallbacks& callbacks) {
    const SubtitleFormat format = document.tableFormat();
    if (!document.hasTable() || format == SubtitleFormat::Unknown)
        return 0;
    // A STOP pressed while no run was active belongs to no run: drop it.
    document.setStopPressed(false);
    callbacks.doYield();

    // The table takes the lines over: each row's text is the rest of its line, without a copy.
    QStringList lines = document.takeLineBuffer();
    std::vector<SubtitleLine> rows;
    rows.reserve(static_cast<size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (callbacks.yield)
            callbacks.yield();
        if (document.stopPressed())
            break;
        SubtitleLine row;
        if (parseInto(format, std::move(lines[i]), row)) {
            row.setSourceLine(static_cast<int>(i + 1));
            rows.push_back(std::move(row));
        }
    }
    lines = QStringList();
    const int read = static_cast<int>(rows.size());
    document.appendRows(std::move(rows));
    document.first();
    qCInfo(lcSubtitle) << "read" << document.path() << "as" << SubtitleFormatName(document.format()) << "with"
                       << read << "rows";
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
