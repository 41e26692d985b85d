#pragma once

#include "core/subtitle/subtitle_format.h"

#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

// One row of the line table and the rules by which its time components and frames are stored. This is
// the one home of those rules: the readers, the editing operations and the conversion store values only
// through SubtitleLine.
namespace vantrel {

// A text of exactly one character gets a "0" in front; any other text is returned unchanged.
QString PadTwoDigits(const QString& text);
// A time component as the table stores it: at most two characters.
QString StoreComponent(const QString& value);
// A frame as the table stores it: padded on the left with spaces to 15 characters.
QString StoreFrame(const QString& value);

// One row of the line table. Which values a format uses: TMPlayer and DKS the three start components and
// the text, PowerDivX also the three end components, MicroDVD and MediaPlayer 2 the two frames and the
// text (SubtitleColumns). Every value reads back as its stored text (value()): a component cut to two
// characters, a frame padded to 15, an unset value empty.
//
// The row is compact. A component in its usual form, two digits, is held as its number (0..99); a frame
// in its usual form, up to 15 digits without a leading zero after the padding, is held as its number.
// Anything else a reader accepts (an empty component, '[I', '0x', a frame ' 1 00' or '0100', a frame of
// 16 digits) is held as its stored text beside the row, so value() gives back exactly what was stored,
// and the sort order, the display texts and the written lines are the same as for the texts.
class SubtitleLine {
public:
    QString text;

    SubtitleLine() = default;
    // Convenience for tests and tools: a time row (start components as stored, e.g. "00", "01", "05").
    static SubtitleLine fromTime(QStringView hours, QStringView minutes, QStringView seconds,
                                 const QString& text);
    // A frame row; frames as the file gives them ("100"), padded when stored.
    static SubtitleLine fromFrames(QStringView start, QStringView end, const QString& text);

    // The stored text of a column (the text column gives the text).
    QString value(SubtitleColumn column) const;
    // Stores value by the column's rule (a component cut to two characters, a frame padded to 15). The
    // caller applies PadTwoDigits where a value comes in through it.
    void setValue(SubtitleColumn column, QStringView value);
    // A value as a reader takes it from a file: PadTwoDigits for components, then setValue.
    void setValueFromFile(SubtitleColumn column, QStringView value);
    // The column holds nothing (the empty text).
    bool isEmpty(SubtitleColumn column) const;

    QString startHours() const { return value(SubtitleColumn::StartHours); }
    QString startMinutes() const { return value(SubtitleColumn::StartMinutes); }
    QString startSeconds() const { return value(SubtitleColumn::StartSeconds); }
    QString endHours() const { return value(SubtitleColumn::EndHours); }
    QString endMinutes() const { return value(SubtitleColumn::EndMinutes); }
    QString endSeconds() const { return value(SubtitleColumn::EndSeconds); }
    QString startFrame() const { return value(SubtitleColumn::StartFrame); }
    QString endFrame() const { return value(SubtitleColumn::EndFrame); }

    // --- numbers (timing arithmetic) ---
    // ParseTimeComponent of the stored component; throws ConversionError when it is not a number.
    int32_t componentNumber(SubtitleColumn column) const;
    // The stored frame read as conversion reads it (leading spaces skipped); throws ConversionError.
    int64_t frameNumber(SubtitleColumn column) const;
    // The stored frame read as a shift reads it (every space removed); throws ConversionError.
    int64_t frameDigits(SubtitleColumn column) const;
    // The component as a time-of-day part (one or two digits below limit); throws naming whole.
    int timeOfDayPart(SubtitleColumn column, int limit, const QString& whole) const;
    // Seconds of the start (or the PowerDivX end): hours × 3600 + minutes × 60 + seconds by
    // ParseTimeComponent; throws ConversionError for a component that is not a number.
    int32_t startInSeconds() const;
    int32_t endInSeconds() const;

    // Stores a number as a component ('7' as "07"; 0..99, larger values keep their first two digits).
    void setComponent(SubtitleColumn column, int64_t value);
    // Stores a number as a frame (its decimal text padded to 15).
    void setFrame(SubtitleColumn column, int64_t value);
    // Stores hours, minutes and seconds of a count of seconds below 100 hours into the start (or end)
    // components; callers wrap the count first (WrapToDay, Wrap16).
    void setStartTime(int64_t seconds);
    void setEndTime(int64_t seconds);

    // --- texts built from the values ---
    // Appends the stored component text, and a frame without its spaces, to out (the writer's forms).
    void appendValue(QString& out, SubtitleColumn column) const;
    void appendFrameWithoutSpaces(QString& out, SubtitleColumn column) const;
    // "hh:mm:ss" of the start or end components; "start / end" of the frames without spaces.
    QString timeDisplay(bool end) const;
    QString framesDisplay() const;

    // --- sorting ---
    // A number whose order is the order of the stored component text.
    uint64_t componentKey(SubtitleColumn column) const;
    // A number whose order is the order of the stored frame text, when the text is only spaces and
    // digits of at most 15 characters; nullopt otherwise (the caller compares texts).
    std::optional<uint64_t> frameKey(SubtitleColumn column) const;

    // The value as a number when it is held in its usual form (a two-digit component, a frame without a
    // leading zero or other spaces than the padding); such values sort as these numbers do. nullopt for
    // any other value (and for the text column).
    std::optional<int64_t> plainNumber(SubtitleColumn column) const {
        if (column == SubtitleColumn::Text || kind(slot(column)) != Number)
            return std::nullopt;
        return number(slot(column));
    }

    // The file line the row was read from (1-based), 0 for a row the editor made. Not part of equality.
    int sourceLine() const { return static_cast<int>(sourceLine_); }
    void setSourceLine(int line) { sourceLine_ = line < 0 ? 0u : static_cast<uint32_t>(line); }

    // Same values and text.
    friend bool operator==(const SubtitleLine& a, const SubtitleLine& b);
    // Same time components and frames (the text may differ).
    bool sameTiming(const SubtitleLine& other) const;

private:
    enum Kind : uint16_t { Empty = 0, Number = 1, Stored = 2 };
    struct OddValues : QSharedData {
        std::array<QString, 8> texts; // by column, for values held as text
    };

    static int slot(SubtitleColumn column) { return static_cast<int>(column); }
    Kind kind(int slot) const { return static_cast<Kind>((kinds_ >> (2 * slot)) & 3u); }
    void setKind(int slot, Kind k);
    int64_t number(int slot) const;
    void setNumber(int slot, int64_t value);
    const QString& storedText(int slot) const;
    void setStoredText(int slot, QString text);

    int64_t frames_[2] = {0, 0};
    uint8_t components_[6] = {0, 0, 0, 0, 0, 0};
    uint16_t kinds_ = 0; // two bits per value column
    uint32_t sourceLine_ = 0;
    QSharedDataPointer<OddValues> odd_;
};

} // namespace vantrel
