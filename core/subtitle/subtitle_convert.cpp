#include "core/subtitle/subtitle_convert.h"

#include "core/subtitle/subtitle_reader.h"
#include "core/subtitle/subtitle_shared_text.h"
#include "core/subtitle/subtitle_timing.h"
#include "core/util/text_utils.h"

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
    // Each row's timing is needed twice (for itself and as the next row of the one before); the last
    // one read is kept so it is parsed once.
    Timing seconds(const SubtitleLine& row) const {
        if (&row == memoRow_)
            return memo_;
        Timing t;
        if (IsFrameFormat(from_)) {
            t.start = FrameToSeconds(FrameValue(row.startFrame), fps_);
            t.end = FrameToSeconds(FrameValue(row.endFrame), fps_);
        } else {
            t.start = StartSeconds(row);
            if (from_ == SubtitleFormat::PowerDivX)
                t.end = EndSeconds(row);
        }
        memoRow_ = &row;
        memo_ = t;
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

    static void appendStoredStart(QString& out, const SubtitleLine& row) {
        out.append(row.startHours).append(QChar(u':')).append(row.startMinutes).append(QChar(u':'));
        out.append(row.startSeconds);
    }

    // HMSText appended in place.
    static void appendHMS(QString& out, int64_t seconds) {
        THMSTime t;
        SecondsToHMS(static_cast<uint16_t>(static_cast<uint64_t>(seconds) & 0xFFFFu), t);
        detail::AppendNumber(out, t.Hours);
        out.append(QChar(u':'));
        detail::AppendNumber(out, t.Minutes);
        out.append(QChar(u':'));
        detail::AppendNumber(out, t.Seconds);
    }

    QString lineFor(const SubtitleLine& row, const SubtitleLine* next) const {
        const bool fromFrames = IsFrameFormat(from_);
        QString out;
        out.reserve(row.text.size() + 40);
        switch (to_) {
        case SubtitleFormat::TMPlayer:
        case SubtitleFormat::DKS: {
            const bool dks = to_ == SubtitleFormat::DKS;
            if (dks)
                out.append(QChar(u'['));
            if (fromFrames)
                appendHMS(out, FrameToSeconds(FrameValue(row.startFrame), fps_));
            else
                appendStoredStart(out, row);
            out.append(QChar(dks ? u']' : u':')).append(row.text);
            return out;
        }
        case SubtitleFormat::PowerDivX: {
            const Timing t = seconds(row);
            out.append(QChar(u'{'));
            appendHMS(out, t.start);
            out.append(QStringView(u"}{"));
            appendHMS(out, endSeconds(t, next));
            out.append(QChar(u'}')).append(row.text);
            return out;
        }
        case SubtitleFormat::MicroDVD:
        case SubtitleFormat::MediaPlayer2: {
            const bool micro = to_ == SubtitleFormat::MicroDVD;
            const QChar open = micro ? u'{' : u'[';
            const QChar close = micro ? u'}' : u']';
            out.append(open);
            if (fromFrames) {
                // Frames stay frames, with the padding the reader of the new format keeps.
                out.append(row.startFrame).append(close).append(open).append(row.endFrame);
            } else {
                const Timing t = seconds(row);
                detail::AppendNumber(out, SecondsToFrame(t.start, fps_));
                out.append(close).append(open);
                detail::AppendNumber(out, SecondsToFrame(endSeconds(t, next), fps_));
            }
            out.append(close).append(row.text);
            return out;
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
    mutable const SubtitleLine* memoRow_ = nullptr;
    mutable Timing memo_;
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
