#include "core/subtitle/subtitle_convert.h"

#include "core/subtitle/subtitle_reader.h"
#include "core/subtitle/subtitle_timing.h"

#include <optional>

namespace vantrel {

namespace {

// A row's start and end in the unit of the target: seconds for time targets, seconds for frame sources
// going to time targets (through toSec), and so on. Everything the end rules need is in seconds.
struct Timing {
    int64_t start = 0;
    std::optional<int64_t> end; // only sources that have one
};

class Converter {
public:
    Converter(SubtitleFormat from, SubtitleFormat to, const QString& fpsText, int duration)
        : from_(from), to_(to), duration_(duration) {
        const bool needsFps = IsFrameFormat(from) != IsFrameFormat(to);
        if (needsFps)
            fps_ = ReadFps(fpsText);
    }

    QStringList run(const std::vector<SubtitleLine>& rows, const SubtitleCallbacks& callbacks) const {
        QStringList out;
        out.reserve(static_cast<qsizetype>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const SubtitleLine* next = i + 1 < rows.size() ? &rows[i + 1] : nullptr;
            out.append(lineFor(rows[i], next));
            callbacks.doYield();
        }
        return out;
    }

private:
    Timing seconds(const SubtitleLine& row) const {
        Timing t;
        if (IsFrameFormat(from_)) {
            t.start = FrameToSeconds(FrameValue(row.startFrame), fps_);
            t.end = FrameToSeconds(FrameValue(row.endFrame), fps_);
        } else {
            t.start = StartSeconds(row);
            if (from_ == SubtitleFormat::PowerDivX)
                t.end = EndSeconds(row);
        }
        return t;
    }

    // The end in seconds of a row converted from a format with its own end (E2) or without one (E); the
    // last row lasts the line duration.
    int64_t endSeconds(const Timing& r, const SubtitleLine* nextRow) const {
        if (!nextRow)
            return r.start + duration_;
        const Timing n = seconds(*nextRow);
        if (!r.end) {
            // E: the line duration, but no longer than until the next row starts.
            return n.start - r.start >= duration_ ? r.start + duration_ : n.start;
        }
        // E2: begins from the next row's end and is cut back to the duration and the next start.
        int64_t candidate = n.end.value_or(n.start);
        if (candidate - r.start >= duration_ && n.start >= r.start + duration_)
            candidate = r.start + duration_;
        if (candidate > n.start)
            candidate = n.start;
        return candidate;
    }

    QString storedStart(const SubtitleLine& row) const {
        return row.startHours + u':' + row.startMinutes + u':' + row.startSeconds;
    }

    QString lineFor(const SubtitleLine& row, const SubtitleLine* next) const {
        const bool fromFrames = IsFrameFormat(from_);
        switch (to_) {
        case SubtitleFormat::TMPlayer:
        case SubtitleFormat::DKS: {
            QString start;
            if (fromFrames)
                start = HMSText(FrameToSeconds(FrameValue(row.startFrame), fps_));
            else
                start = storedStart(row);
            return to_ == SubtitleFormat::TMPlayer ? start + u':' + row.text : u'[' + start + u']' + row.text;
        }
        case SubtitleFormat::PowerDivX: {
            const Timing t = seconds(row);
            return u'{' + HMSText(t.start) + QStringLiteral("}{") + HMSText(endSeconds(t, next)) + u'}' +
                   row.text;
        }
        case SubtitleFormat::MicroDVD:
        case SubtitleFormat::MediaPlayer2: {
            const bool micro = to_ == SubtitleFormat::MicroDVD;
            const QString open = micro ? QStringLiteral("{") : QStringLiteral("[");
            const QString middle = micro ? QStringLiteral("}{") : QStringLiteral("][");
            const QString close = micro ? QStringLiteral("}") : QStringLiteral("]");
            if (fromFrames) {
                // Frames stay frames, with the padding the reader of the new format keeps.
                return open + row.startFrame + middle + row.endFrame + close + row.text;
            }
            const Timing t = seconds(row);
            return open + QString::number(SecondsToFrame(t.start, fps_)) + middle +
                   QString::number(SecondsToFrame(endSeconds(t, next), fps_)) + close + row.text;
        }
        case SubtitleFormat::Unknown:
            break;
        }
        return {};
    }

    SubtitleFormat from_;
    SubtitleFormat to_;
    int duration_;
    double fps_ = 0.0;
};

} // namespace

QStringList ConvertedSubtitleLines(SubtitleFormat from, SubtitleFormat to,
                                   const std::vector<SubtitleLine>& rows, const QString& fpsText,
                                   int durationSeconds, const SubtitleCallbacks& callbacks) {
    if (from == SubtitleFormat::Unknown || to == SubtitleFormat::Unknown)
        return {};
    return Converter(from, to, fpsText, durationSeconds).run(rows, callbacks);
}

void ConvertSubtitleFormat(SubtitleDocument& document, SubtitleFormat newFormat, const QString& fpsText,
                           int durationSeconds, const SubtitleCallbacks& callbacks) {
    const SubtitleFormat oldFormat = document.format();
    if (newFormat == oldFormat)
        return;
    if (newFormat == SubtitleFormat::Unknown) {
        document.setFormat(newFormat);
        document.setLineBuffer(QStringList());
        return;
    }
    if (!document.hasTable() || oldFormat == SubtitleFormat::Unknown) {
        // Nothing to convert from (an unrecognised file): only the chosen format is taken.
        document.setFormat(newFormat);
        return;
    }

    std::vector<SubtitleLine> inView;
    inView.reserve(static_cast<size_t>(document.rowCount()));
    for (int row = 0; row < document.rowCount(); ++row)
        inView.push_back(document.line(row));

    // Everything that can fail happens before the document is touched.
    QStringList lines = ConvertedSubtitleLines(document.tableFormat(), newFormat, inView, fpsText,
                                               durationSeconds, callbacks);
    inView.clear();
    std::vector<SubtitleLine> rows;
    rows.reserve(static_cast<size_t>(lines.size()));
    for (const QString& line : lines) {
        if (std::optional<SubtitleLine> row = ParseSubtitleLine(newFormat, line))
            rows.push_back(std::move(*row));
    }

    document.setFormat(newFormat);
    document.setLineBuffer(std::move(lines));
    document.buildLineTable(newFormat);
    document.appendRows(std::move(rows));
    document.first();
}

} // namespace vantrel
