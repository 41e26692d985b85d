#include "core/subtitle/subtitle_convert.h"

#include "core/subtitle/subtitle_numbers.h"
#include "core/subtitle/subtitle_reader.h"
#include "core/subtitle/subtitle_timing.h"
#include "core/subtitle/subtitle_writer.h"
#include "core/util/error.h"

namespace vantrel {

namespace {

using C = SubtitleColumn;

// The two numbers a row's new line needs: seconds (time targets) or frames (frame targets) of its start
// and end. Pairs that copy stored values need none.
struct Numbers {
    int64_t start = 0;
    int64_t end = 0;
};

class Converter {
public:
    Converter(SubtitleFormat from, SubtitleFormat to, const QString& fpsText, int duration)
        : from_(from), to_(to), duration_(duration) {
        if (IsFrameFormat(from) != IsFrameFormat(to))
            fps_ = ReadFps(fpsText);
    }

    // Seconds of each row's start, and of its end where a rule reads it: E2 reads the end of the row
    // that follows, so the first row's own end is never read. Empty for the pairs that need no numbers.
    struct Times {
        std::vector<int64_t> starts;
        std::vector<int64_t> ends;
    };

    // Everything that can fail, for all rows (view order; rowAt(i) gives row i), before anything is
    // written: a component or frame that is not a number, a result past the 64-bit limit. The error names
    // the row. Returns the times the new lines' numbers come from (numbersAt).
    template <typename RowAt> Times check(size_t count, RowAt rowAt) const {
        Times t;
        if (!needsNumbers())
            return t;
        const bool fromFrames = IsFrameFormat(from_);
        t.starts.resize(count);
        t.ends.resize(fromHasEnd() && needsEnds() ? count : 0);
        for (size_t i = 0; i < count; ++i) {
            guarded(rowAt, i, [&] {
                const SubtitleLine& row = rowAt(i);
                if (fromFrames) {
                    t.starts[i] = FrameToSeconds(row.frameNumber(C::StartFrame), fps_);
                    if (i > 0 && needsEnds())
                        t.ends[i] = FrameToSeconds(row.frameNumber(C::EndFrame), fps_);
                } else {
                    t.starts[i] = row.startInSeconds();
                    if (fromHasEnd() && i > 0 && needsEnds())
                        t.ends[i] = row.endInSeconds();
                }
            });
        }
        for (size_t i = 0; i < count; ++i)
            guarded(rowAt, i, [&] { numbersAt(t, i); });
        return t;
    }

    // The numbers of row i's new line, from check()'s times (which has already seen that they can be
    // made).
    Numbers numbersAt(const Times& t, size_t i) const {
        const int64_t start = t.starts[i];
        const int64_t end = needsEnds() ? endSeconds(t.starts, t.ends, fromHasEnd(), i) : 0;
        if (to_ == SubtitleFormat::PowerDivX)
            return {start, end};
        if (IsFrameFormat(to_))
            return {SecondsToFrame(start, fps_), SecondsToFrame(end, fps_)};
        return {start, 0};
    }

    // The line written for a row; numbers from numbersAt() (none for the pairs that need none).
    QString lineFor(const SubtitleLine& row, const Numbers* n) const {
        QString out;
        out.reserve(row.text.size() + 40);
        appendTiming(out, row, n);
        return out.append(row.text);
    }

    // The part of that line before the text.
    void appendTiming(QString& out, const SubtitleLine& row, const Numbers* n) const {
        switch (to_) {
        case SubtitleFormat::TMPlayer:
        case SubtitleFormat::DKS: {
            const bool dks = to_ == SubtitleFormat::DKS;
            if (dks)
                out.append(QChar(u'['));
            if (n) {
                AppendHMSText(out, n->start);
            } else {
                row.appendValue(out, C::StartHours);
                out.append(QChar(u':'));
                row.appendValue(out, C::StartMinutes);
                out.append(QChar(u':'));
                row.appendValue(out, C::StartSeconds);
            }
            out.append(QChar(dks ? u']' : u':'));
            return;
        }
        case SubtitleFormat::PowerDivX:
            out.append(QChar(u'{'));
            AppendHMSText(out, n->start);
            out.append(QStringView(u"}{"));
            AppendHMSText(out, n->end);
            out.append(QChar(u'}'));
            return;
        case SubtitleFormat::MicroDVD:
        case SubtitleFormat::MediaPlayer2: {
            const bool micro = to_ == SubtitleFormat::MicroDVD;
            const QChar open = micro ? u'{' : u'[';
            const QChar close = micro ? u'}' : u']';
            out.append(open);
            if (!n) {
                // Frames stay frames, with the padding the reader of the new format keeps.
                row.appendValue(out, C::StartFrame);
                out.append(close).append(open);
                row.appendValue(out, C::EndFrame);
            } else {
                AppendNumber(out, n->start);
                out.append(close).append(open);
                AppendNumber(out, n->end);
            }
            out.append(close);
            return;
        }
        case SubtitleFormat::Unknown:
            break;
        }
    }

    bool needsNumbers() const {
        const bool fromFrames = IsFrameFormat(from_);
        switch (to_) {
        case SubtitleFormat::TMPlayer:
        case SubtitleFormat::DKS:
            return fromFrames;
        case SubtitleFormat::PowerDivX:
            return true;
        case SubtitleFormat::MicroDVD:
        case SubtitleFormat::MediaPlayer2:
            return !fromFrames;
        case SubtitleFormat::Unknown:
            break;
        }
        return false;
    }

private:
    bool fromHasEnd() const { return IsFrameFormat(from_) || from_ == SubtitleFormat::PowerDivX; }
    bool needsEnds() const { return to_ == SubtitleFormat::PowerDivX || IsFrameFormat(to_); }

    // The end of row i in seconds: E for sources without an end, E2 for sources with one; the last row
    // lasts the line duration.
    int64_t endSeconds(const std::vector<int64_t>& starts, const std::vector<int64_t>& ends, bool fromHasEnd,
                       size_t i) const {
        const int64_t start = starts[i];
        const int64_t lasted = CheckedAdd(start, duration_);
        if (i + 1 >= starts.size())
            return lasted;
        const int64_t nextStart = starts[i + 1];
        if (!fromHasEnd)
            return CheckedSub(nextStart, start) >= duration_ ? lasted : nextStart;
        int64_t candidate = ends[i + 1];
        if (CheckedSub(candidate, start) >= duration_ && nextStart >= lasted)
            candidate = lasted;
        if (candidate > nextStart)
            candidate = nextStart;
        return candidate;
    }

    // Runs step for row i; a conversion error is given again with the row's number, its line in the
    // file and the row as written.
    template <typename RowAt, typename Step> void guarded(RowAt rowAt, size_t i, Step step) const {
        try {
            step();
        } catch (const ConversionError& e) {
            const SubtitleLine& row = rowAt(i);
            throw ConversionRowError(static_cast<int>(i) + 1, row.sourceLine(),
                                     FormatSubtitleLine(from_, row), e);
        }
    }

    SubtitleFormat from_;
    SubtitleFormat to_;
    int duration_;
    FrameRate fps_;
};

} // namespace

ConversionError ConversionRowError(int row, int fileLine, const QString& line, const Error& cause) {
    if (fileLine > 0)
        return ConversionError(kConversionRowInFileMessage,
                               {QString::number(row), QString::number(fileLine), line}, cause);
    return ConversionError(kConversionRowMessage, {QString::number(row), line}, cause);
}

QStringList ConvertedSubtitleLines(SubtitleFormat from, SubtitleFormat to,
                                   const std::vector<SubtitleLine>& rows, const QString& fpsText,
                                   int durationSeconds, const SubtitleCallbacks& callbacks) {
    if (from == SubtitleFormat::Unknown || to == SubtitleFormat::Unknown)
        return {};
    const Converter converter(from, to, fpsText, durationSeconds);
    const auto times =
        converter.check(rows.size(), [&rows](size_t i) -> const SubtitleLine& { return rows[i]; });
    QStringList out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::optional<Numbers> n =
            converter.needsNumbers() ? std::optional(converter.numbersAt(times, i)) : std::nullopt;
        out.append(converter.lineFor(rows[i], n ? &*n : nullptr));
        callbacks.doYield();
    }
    return out;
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

    // Everything that can fail happens before the document is touched.
    const Converter converter(document.tableFormat(), newFormat, fpsText, durationSeconds);
    auto times = converter.check(
        static_cast<size_t>(document.rowCount()),
        [&document](size_t i) -> const SubtitleLine& { return document.line(static_cast<int>(i)); });

    // Each old row is written as a line of the new format and read back in its place. Only its timing is
    // made and read: the row keeps its text and that text's storage, so no row allocates.
    SubtitleBatch batch(document);
    std::vector<SubtitleLine> rows = document.takeRowsInViewOrder();
    size_t kept = 0;
    QString timing;
    for (size_t i = 0; i < rows.size(); ++i) {
        timing.resize(0);
        const std::optional<Numbers> n =
            converter.needsNumbers() ? std::optional(converter.numbersAt(times, i)) : std::nullopt;
        converter.appendTiming(timing, rows[i], n ? &*n : nullptr);
        QString text = std::move(rows[i].text);
        const int sourceLine = rows[i].sourceLine();
        rows[i] = SubtitleLine();
        SubtitleLine row;
        if (ParseSubtitleTimingInto(newFormat, timing, std::move(text), row)) {
            row.setSourceLine(sourceLine);
            rows[kept++] = std::move(row);
        }
        callbacks.doYield();
    }
    rows.resize(kept);
    times = {};
    document.setFormat(newFormat);
    document.setLineBuffer(QStringList());
    document.buildLineTable(newFormat);
    document.appendRows(std::move(rows));
    document.first();
}

} // namespace vantrel
