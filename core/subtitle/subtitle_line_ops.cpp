#include "core/subtitle/subtitle_line_ops.h"

#include "core/subtitle/subtitle_numbers.h"
#include "core/subtitle/subtitle_timing.h"
#include "core/util/error.h"
#include "core/util/text_utils.h"

#include <algorithm>

namespace vantrel {

namespace {

int screenRowBreaks(const QString& text) {
    return static_cast<int>(text.count(u'|'));
}

QString collapseSpaces(QString text) {
    text.replace(u'|', u' ');
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u' ' && !out.isEmpty() && out.back() == u' ')
            continue;
        out.append(c);
    }
    return out;
}

using C = SubtitleColumn;

// A start or end as the line operations read it: each component a whole number (spaces allowed), the sum
// as the unsigned 16-bit count of the original arithmetic.
int64_t secondsOf(const SubtitleLine& row, bool end) {
    const int64_t h = ParseWholeNumber(row.value(end ? C::EndHours : C::StartHours));
    const int64_t m = ParseWholeNumber(row.value(end ? C::EndMinutes : C::StartMinutes));
    const int64_t s = ParseWholeNumber(row.value(end ? C::EndSeconds : C::StartSeconds));
    return Wrap16(h * 3600 + m * 60 + s);
}

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

bool CanJoinWithPrevious(const SubtitleDocument& document) {
    return document.hasTable() && document.rowNumber() > 1 && document.rowCount() > 2;
}

bool JoinWithPrevious(SubtitleDocument& document, const SubtitleCallbacks& callbacks) {
    if (!document.hasTable() || document.rowNumber() <= 1)
        return false;
    const QString t2 = document.currentLine()->text;
    document.previous();
    const QString t1 = document.currentLine()->text;
    if (screenRowBreaks(t1) + screenRowBreaks(t2) + 1 > 2 && !callbacks.ask(kJoinTooManyRowsQuestion))
        return false;
    document.setText(document.currentRow(), t1 + u'|' + t2);
    document.next();
    document.deleteCurrentRow();
    document.previous();
    return true;
}

QString FindSplitPoint(const QString& text, int limit) {
    if (text.size() <= limit || limit < 1)
        return text;
    QString out = text;
    const QChar c = out.at(limit - 1);
    if (c == u' ') {
        out[limit - 1] = u'|';
    } else if (QStringView(u"!,.:;?").contains(c)) {
        out.insert(limit, u'|');
    } else {
        for (int i = limit - 1; i >= 1; --i) {
            if (out.at(i - 1) == u' ') {
                out[i - 1] = u'|';
                break;
            }
        }
    }
    return out;
}

void DivideLongLines(SubtitleDocument& document, int limit, const SubtitleCallbacks& callbacks) {
    if (document.hasTable()) {
        // Written together at the end: one change over the rows instead of one per row.
        std::vector<std::pair<int, QString>> divided;
        for (int row = 0; row < document.rowCount(); ++row) {
            const QString& original = document.line(row).text;
            if (original.size() > limit + 1) {
                QString text = collapseSpaces(original);
                QString result;
                for (;;) {
                    text = FindSplitPoint(text, limit);
                    const qsizetype p = text.indexOf(u'|');
                    if (p < 0) {
                        result += text;
                        break;
                    }
                    result += text.left(p + 1);
                    text.remove(0, p + 1);
                }
                divided.emplace_back(row, std::move(result));
            }
            callbacks.doYield();
            if (document.stopPressed())
                break;
        }
        document.setTexts(divided);
    }
    document.setStopPressed(false);
}

bool DeleteCurrentLine(SubtitleDocument& document, const SubtitleCallbacks& callbacks) {
    if (!document.currentLine())
        return false;
    if (!callbacks.ask(kDeleteLineQuestion))
        return false;
    document.deleteCurrentRow();
    return true;
}

bool InsertEmptyLine(SubtitleDocument& document, int durationSeconds, const QString& fpsText) {
    if (!document.hasTable() || !document.currentLine())
        return false;
    const SubtitleFormat format = document.tableFormat();
    const int64_t d = durationSeconds;
    const std::optional<SubtitleSort> sort = document.switchSortOff();
    const int currentStored = document.currentRow();
    SubtitleLine fresh;
    std::optional<SubtitleLine> previousEdited; // PowerDivX: the previous row ends a second earlier
    try {
        const SubtitleLine cur = *document.currentLine();
        const bool first = document.rowNumber() < 2;
        const SubtitleLine* prev = first ? nullptr : &document.line(currentStored - 1);
        if (IsFrameFormat(format)) {
            const int64_t a = cur.frameNumber(C::StartFrame);
            int64_t b = 0;
            if (first)
                b = std::max<int64_t>(0, CheckedSub(a, SecondsToFrame(d, ReadFps(fpsText))));
            else
                b = prev->frameNumber(C::EndFrame);
            const int64_t third = CheckedSub(a, b) / 3;
            fresh.setFrame(C::StartFrame, CheckedAdd(b, third));
            fresh.setFrame(C::EndFrame, CheckedAdd(b, 2 * third));
        } else if (format == SubtitleFormat::PowerDivX) {
            const int64_t c = secondsOf(cur, false);
            if (first) {
                const int64_t start = std::max<int64_t>(0, c - d);
                fresh.setStartTime(Wrap16(start));
                fresh.setEndTime(Wrap16(std::max(start, c - 2 * (d / 3))));
            } else {
                const int64_t pe = secondsOf(*prev, true);
                if (pe == c) {
                    const int64_t cut = std::max<int64_t>(0, pe - 1);
                    if (cut != pe) {
                        SubtitleLine edited = *prev;
                        edited.setEndTime(Wrap16(cut));
                        previousEdited = edited;
                    }
                    fresh.setStartTime(Wrap16(cut));
                    fresh.setEndTime(Wrap16(pe));
                } else if (pe < c) {
                    const int64_t third = (c - pe) / 3;
                    const int64_t start = pe + third;
                    fresh.setStartTime(Wrap16(start));
                    fresh.setEndTime(Wrap16(2 * third <= d ? start + 2 * third : start + d));
                } else {
                    // The previous row runs past the current start: an empty moment at the current start
                    // rather than times computed from a negative gap.
                    fresh.setStartTime(Wrap16(c));
                    fresh.setEndTime(Wrap16(c));
                }
            }
        } else {
            const int64_t c = secondsOf(cur, false);
            if (first) {
                fresh.setStartTime(Wrap16(std::max<int64_t>(0, c - d)));
            } else {
                const int64_t p = secondsOf(*prev, false);
                fresh.setStartTime(Wrap16(p + floorDiv(c - p, 2)));
            }
        }
    } catch (const ConversionError&) {
        document.restoreSort(sort);
        return false;
    }
    if (previousEdited)
        document.setLine(currentStored - 1, *previousEdited);
    // The new row goes before the previous row in stored order (before the current one when that is
    // the first).
    document.setCurrentRow(currentStored >= 1 ? currentStored - 1 : currentStored);
    document.insertRowBeforeCurrent(fresh);
    const int insertedStored = document.storedIndex(document.currentRow());
    document.restoreSort(sort);
    document.setCurrentRow(document.viewIndexOfStored(insertedStored));
    return true;
}

} // namespace vantrel
