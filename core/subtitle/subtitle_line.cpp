/*
 * Holds one subtitle row compactly and converts its timing values between the text a file or the
 * grid shows and numbers for arithmetic and sorting. Each of the eight timing slots (six hour,
 * minute and second components, then the start and end frame) has a two-bit kind in kinds_: Empty,
 * Number (a component in components_, a frame in frames_) or Stored, for text that does not fit
 * the plain form, kept in a side block that exists only while some slot is Stored. setValue
 * classifies incoming text, value and appendValue rebuild it, the numeric accessors parse stored
 * text on demand, and the sort keys pack both kinds into the same ordering as the text.
 */
#include "core/subtitle/subtitle_line.h"

#include "core/subtitle/subtitle_numbers.h"
#include "core/util/error.h"

namespace vantrel {

namespace {

// A 15-digit frame is the largest Number, which fits int64_t, and 15 base-12 positions keep frame
// keys below 2^64.
constexpr int kFrameWidth = 15;
constexpr int kComponentWidth = 2;
constexpr int64_t kLargestPlainFrame = 999'999'999'999'999; // 15 digits

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// "00" .. "99", shared so that value() of a component does not allocate.
const QString& twoDigits(int value) {
    // value must be 0..99, which holds for every Number component: only two-digit text or
    // setComponent's 0..99 branch makes one.
    static const std::array<QString, 100> table = [] {
        std::array<QString, 100> t;
        for (int i = 0; i < 100; ++i)
            t[static_cast<size_t>(i)] = QString::number(i).rightJustified(2, u'0');
        return t;
    }();
    return table[static_cast<size_t>(value)];
}

// Meant for non-negative values; 0 gives 1, so a zero frame pads to 14 spaces and one digit.
int digitCount(int64_t value) {
    int n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

// The number of a frame text in its usual form: at most 15 characters, spaces, then digits without a
// leading zero (a lone "0" is a number).
std::optional<int64_t> plainFrame(QStringView value) {
    // "   42" gives 42, while "042", "4 2", "" or all spaces give nullopt, so such text is kept as
    // Stored with its exact spelling.
    if (value.size() > kFrameWidth)
        return std::nullopt;
    qsizetype i = 0;
    while (i < value.size() && value.at(i) == u' ')
        ++i;
    const QStringView digits = value.mid(i);
    if (digits.isEmpty() || (digits.size() > 1 && digits.at(0) == u'0'))
        return std::nullopt;
    int64_t n = 0;
    for (QChar c : digits) {
        if (!isDigit(c))
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

uint64_t packComponent(QStringView text) {
    // Up to two code units, each stored as value + 1 so that "no character" sorts first.
    uint64_t key = 0;
    // A code unit plus one needs 17 bits, so the key is (first + 1) << 17 | (second + 1); "1"
    // packs ('1' + 1) << 17 and sorts before "10", which adds '0' + 1.
    for (qsizetype i = 0; i < kComponentWidth; ++i)
        key = (key << 17) | (i < text.size() ? uint64_t(text.at(i).unicode()) + 1 : 0);
    return key;
}

// Positions are read left to right as base-12 digits, so keys order like the texts with nothing
// before space before digits; any other character gives nullopt, no key at all.
std::optional<uint64_t> packFrame(QStringView text) {
    // Up to 15 spaces and digits in base 12: 0 for "no character", 1 for a space, 2..11 for digits.
    if (text.size() > kFrameWidth)
        return std::nullopt;
    uint64_t key = 0;
    for (qsizetype i = 0; i < kFrameWidth; ++i) {
        uint64_t symbol = 0;
        if (i < text.size()) {
            const char16_t c = text.at(i).unicode();
            if (c == u' ')
                symbol = 1;
            else if (c >= u'0' && c <= u'9')
                symbol = uint64_t(c - u'0') + 2;
            else
                return std::nullopt;
        }
        key = key * 12 + symbol;
    }
    return key;
}

} // namespace

// Only one-character text is padded: "5" becomes "05", while "", "123" or "-5" come back
// unchanged.
QString PadTwoDigits(const QString& text) {
    if (text.size() == 1)
        return QLatin1Char('0') + text;
    return text;
}

QString StoreComponent(const QString& value) {
    if (value.size() > kComponentWidth)
        return value.left(kComponentWidth);
    return value;
}

// "42" gets 13 leading spaces; text of 15 characters or more is returned whole.
QString StoreFrame(const QString& value) {
    if (value.size() >= kFrameWidth)
        return value;
    return QString(kFrameWidth - value.size(), u' ') + value;
}

// ---------------------------------------------------------------------------------------------------

SubtitleLine SubtitleLine::fromTime(QStringView hours, QStringView minutes, QStringView seconds,
                                    const QString& text) {
    // Only the start components and the text are written; the end slots keep what a new
    // SubtitleLine holds.
    SubtitleLine line;
    line.setValue(SubtitleColumn::StartHours, hours);
    line.setValue(SubtitleColumn::StartMinutes, minutes);
    line.setValue(SubtitleColumn::StartSeconds, seconds);
    line.text = text;
    return line;
}

SubtitleLine SubtitleLine::fromFrames(QStringView start, QStringView end, const QString& text) {
    SubtitleLine line;
    line.setValue(SubtitleColumn::StartFrame, start);
    line.setValue(SubtitleColumn::EndFrame, end);
    line.text = text;
    return line;
}

// Slot s owns bits 2s and 2s + 1 of kinds_; the old pair is cleared before k is or-ed in, so eight
// slots fill the 16 bits.
void SubtitleLine::setKind(int s, Kind k) {
    kinds_ = static_cast<uint16_t>((kinds_ & ~(3u << (2 * s))) | (unsigned(k) << (2 * s)));
}

int64_t SubtitleLine::number(int s) const {
    return s >= 6 ? frames_[s - 6] : components_[s];
}

// Slots 6 and 7 map to frames_; a component is narrowed to uint8_t, so callers pass 0..99, or the
// 0 kept in Empty and Stored slots.
void SubtitleLine::setNumber(int s, int64_t value) {
    if (s >= 6)
        frames_[s - 6] = value;
    else
        components_[s] = static_cast<uint8_t>(value);
}

// Valid only for a Stored slot, the only kind whose text lives in the side block.
const QString& SubtitleLine::storedText(int s) const {
    return odd_->texts[static_cast<size_t>(s)];
}

void SubtitleLine::setStoredText(int s, QString stored) {
    // A null text means the slot no longer holds a text.
    if (!stored.isNull()) {
        if (!odd_)
            odd_ = new OddValues;
        odd_->texts[static_cast<size_t>(s)] = std::move(stored);
        return;
    }
    // The side block is freed only when no other slot is Stored; slot s is skipped because its
    // kind still holds the old value until the caller runs setKind afterwards.
    if (!odd_)
        return;
    for (int i = 0; i < 8; ++i) {
        if (i != s && kind(i) == Stored) {
            odd_->texts[static_cast<size_t>(s)] = QString();
            return;
        }
    }
    // Rows whose values are all plain hold no side block.
    odd_.reset();
}

// A time component keeps at most two characters: "" is Empty, "07" is Number 7, "123" is Number
// 12, and "7" or "1:" are Stored. A frame is Number when plainFrame accepts it, otherwise Stored,
// padded to 15 as StoreFrame does.
void SubtitleLine::setValue(SubtitleColumn column, QStringView value) {
    if (column == SubtitleColumn::Text) {
        text = value.toString();
        return;
    }
    const int s = slot(column);
    Kind k = Stored;
    int64_t n = 0;
    if (IsTimeComponent(column)) {
        const QStringView stored = value.left(kComponentWidth);
        if (stored.isEmpty()) {
            k = Empty;
        } else if (stored.size() == 2 && isDigit(stored.at(0)) && isDigit(stored.at(1))) {
            k = Number;
            n = (stored.at(0).unicode() - u'0') * 10 + (stored.at(1).unicode() - u'0');
        }
        // Leaving the Stored kind drops the slot's text so that the side block can be freed.
        if (k == Stored) {
            setStoredText(s, stored.toString());
        } else if (kind(s) == Stored) {
            setStoredText(s, QString());
        }
    } else {
        if (const std::optional<int64_t> plain = plainFrame(value)) {
            k = Number;
            n = *plain;
            if (kind(s) == Stored)
                setStoredText(s, QString());
        } else {
            setStoredText(s, value.size() >= kFrameWidth
                                 ? value.toString()
                                 : QString(kFrameWidth - value.size(), u' ') + value.toString());
        }
    }
    // Empty and Stored slots get the number 0, which lets sameTiming compare raw numbers for every
    // slot.
    setKind(s, k);
    setNumber(s, n);
}

void SubtitleLine::setValueFromFile(SubtitleColumn column, QStringView value) {
    // Files may write one-digit components: "5" is read as "05" and becomes Number 5, where
    // setValue would keep "5" as stored text.
    if (IsTimeComponent(column) && value.size() == 1) {
        const QChar padded[2] = {QChar(u'0'), value.at(0)};
        setValue(column, QStringView(padded, 2));
        return;
    }
    setValue(column, value);
}

// An Empty slot gives a null string, a Number component two digits, a Number frame its digits
// right-aligned in 15 characters (42 gives 13 spaces and "42"), and Stored text is returned as
// kept.
QString SubtitleLine::value(SubtitleColumn column) const {
    if (column == SubtitleColumn::Text)
        return text;
    const int s = slot(column);
    switch (kind(s)) {
    case Empty:
        return {};
    case Stored:
        return storedText(s);
    case Number:
        break;
    }
    if (IsTimeComponent(column))
        return twoDigits(components_[s]);
    QString out(kFrameWidth - digitCount(frames_[s - 6]), u' ');
    AppendNumber(out, frames_[s - 6]);
    return out;
}

bool SubtitleLine::isEmpty(SubtitleColumn column) const {
    if (column == SubtitleColumn::Text)
        return text.isEmpty();
    return kind(slot(column)) == Empty;
}

// An Empty slot goes through the parser with empty text, so it yields whatever ParseTimeComponent
// makes of empty input; only Number skips parsing.
int32_t SubtitleLine::componentNumber(SubtitleColumn column) const {
    const int s = slot(column);
    switch (kind(s)) {
    case Number:
        return components_[s];
    case Stored:
        return ParseTimeComponent(storedText(s));
    case Empty:
        break;
    }
    return ParseTimeComponent(QStringView());
}

// As with components, Stored and Empty slots go through the parser, Empty with empty text.
int64_t SubtitleLine::frameNumber(SubtitleColumn column) const {
    const int s = slot(column);
    switch (kind(s)) {
    case Number:
        return frames_[s - 6];
    case Stored:
        return ParseFrameNumber(storedText(s));
    case Empty:
        break;
    }
    return ParseFrameNumber(QStringView());
}

// Differs from frameNumber only in the parser used for Stored and Empty slots; a Number gives the
// same value.
int64_t SubtitleLine::frameDigits(SubtitleColumn column) const {
    const int s = slot(column);
    switch (kind(s)) {
    case Number:
        return frames_[s - 6];
    case Stored:
        return ParseFrameDigits(storedText(s));
    case Empty:
        break;
    }
    return ParseFrameDigits(QStringView());
}

// A Number at or above limit, such as minutes 75 against a limit of 60, throws ConversionError
// naming whole; stored and empty text are left to TimeOfDayComponent.
int SubtitleLine::timeOfDayPart(SubtitleColumn column, int limit, const QString& whole) const {
    const int s = slot(column);
    switch (kind(s)) {
    case Number:
        if (components_[s] >= limit)
            throw ConversionError(kNotATimeMessage, {whole});
        return components_[s];
    case Stored:
        return TimeOfDayComponent(storedText(s), limit, whole);
    case Empty:
        break;
    }
    return TimeOfDayComponent(QStringView(), limit, whole);
}

// 01:02:03 gives 3600 + 120 + 3 = 3723.
int32_t SubtitleLine::startInSeconds() const {
    return componentNumber(SubtitleColumn::StartHours) * 3600 +
           componentNumber(SubtitleColumn::StartMinutes) * 60 + componentNumber(SubtitleColumn::StartSeconds);
}

int32_t SubtitleLine::endInSeconds() const {
    return componentNumber(SubtitleColumn::EndHours) * 3600 +
           componentNumber(SubtitleColumn::EndMinutes) * 60 + componentNumber(SubtitleColumn::EndSeconds);
}

// Values 0..99 are written straight as a Number, dropping any stored text; others go through the
// text path, where -5 becomes the stored text "-5".
void SubtitleLine::setComponent(SubtitleColumn column, int64_t value) {
    if (value >= 0 && value < 100) {
        const int s = slot(column);
        if (kind(s) == Stored)
            setStoredText(s, QString());
        setKind(s, Number);
        setNumber(s, value);
        return;
    }
    setValue(column, PadTwoDigits(QString::number(value)));
}

// A negative value becomes stored text, "-3" padded to 15 characters; a number longer than 15
// digits becomes stored text of its full length.
void SubtitleLine::setFrame(SubtitleColumn column, int64_t value) {
    if (value >= 0 && value <= kLargestPlainFrame) {
        const int s = slot(column);
        if (kind(s) == Stored)
            setStoredText(s, QString());
        setKind(s, Number);
        setNumber(s, value);
        return;
    }
    setValue(column, QString::number(value));
}

// Each part goes through setComponent, so a part outside 0..99 ends up as text.
void SubtitleLine::setStartTime(int64_t seconds) {
    const SplitTime t = SplitSeconds(seconds);
    setComponent(SubtitleColumn::StartHours, t.hours);
    setComponent(SubtitleColumn::StartMinutes, t.minutes);
    setComponent(SubtitleColumn::StartSeconds, t.seconds);
}

void SubtitleLine::setEndTime(int64_t seconds) {
    const SplitTime t = SplitSeconds(seconds);
    setComponent(SubtitleColumn::EndHours, t.hours);
    setComponent(SubtitleColumn::EndMinutes, t.minutes);
    setComponent(SubtitleColumn::EndSeconds, t.seconds);
}

// Appends the same text value() returns, without building a temporary string per slot.
void SubtitleLine::appendValue(QString& out, SubtitleColumn column) const {
    if (column == SubtitleColumn::Text) {
        out.append(text);
        return;
    }
    const int s = slot(column);
    switch (kind(s)) {
    case Empty:
        return;
    case Stored:
        out.append(storedText(s));
        return;
    case Number:
        break;
    }
    if (IsTimeComponent(column)) {
        const int n = components_[s];
        out.append(QChar(char16_t(u'0' + n / 10))).append(QChar(char16_t(u'0' + n % 10)));
        return;
    }
    for (int i = digitCount(frames_[s - 6]); i < kFrameWidth; ++i)
        out.append(QChar(u' '));
    AppendNumber(out, frames_[s - 6]);
}

// For the grid: a Number gives its bare digits, Stored text loses every space, inner ones
// included, and Empty adds nothing.
void SubtitleLine::appendFrameWithoutSpaces(QString& out, SubtitleColumn column) const {
    const int s = slot(column);
    switch (kind(s)) {
    case Empty:
        return;
    case Number:
        AppendNumber(out, frames_[s - 6]);
        return;
    case Stored:
        break;
    }
    for (QChar c : storedText(s)) {
        if (c != u' ')
            out.append(c);
    }
}

// Plain components give "01:02:03"; an empty component leaves nothing between its colons.
QString SubtitleLine::timeDisplay(bool end) const {
    const SubtitleColumn h = end ? SubtitleColumn::EndHours : SubtitleColumn::StartHours;
    const SubtitleColumn m = end ? SubtitleColumn::EndMinutes : SubtitleColumn::StartMinutes;
    const SubtitleColumn s = end ? SubtitleColumn::EndSeconds : SubtitleColumn::StartSeconds;
    QString out;
    out.reserve(8);
    appendValue(out, h);
    out.append(QChar(u':'));
    appendValue(out, m);
    out.append(QChar(u':'));
    appendValue(out, s);
    return out;
}

// Frames 100 and 250 show as "100 / 250"; an empty end leaves "100 / ".
QString SubtitleLine::framesDisplay() const {
    QString out;
    appendFrameWithoutSpaces(out, SubtitleColumn::StartFrame);
    out.append(QStringLiteral(" / "));
    appendFrameWithoutSpaces(out, SubtitleColumn::EndFrame);
    return out;
}

// Empty gives 0, as packComponent does for no characters, and a Number packs its two digit
// characters the way packComponent would, so Number and Stored slots sort together by their text.
uint64_t SubtitleLine::componentKey(SubtitleColumn column) const {
    const int s = slot(column);
    switch (kind(s)) {
    case Empty:
        return 0;
    case Stored:
        return packComponent(storedText(s));
    case Number:
        break;
    }
    const int n = components_[s];
    return ((uint64_t(u'0' + n / 10) + 1) << 17) | (uint64_t(u'0' + n % 10) + 1);
}

// Empty gives 0, the key of a text with no characters; Stored text holding anything but spaces and
// digits gives nullopt.
std::optional<uint64_t> SubtitleLine::frameKey(SubtitleColumn column) const {
    const int s = slot(column);
    switch (kind(s)) {
    case Empty:
        return 0;
    case Stored:
        return packFrame(storedText(s));
    case Number:
        break;
    }
    // Spaces, then the digits: the same symbols packFrame gives the padded text.
    const int64_t n = frames_[s - 6];
    const int digits = digitCount(n);
    uint64_t key = 0;
    for (int i = 0; i < kFrameWidth - digits; ++i)
        key = key * 12 + 1;
    // place starts at 10^(digits - 1) so the digits come out most significant first: 42 gives 13
    // space symbols, then 4 + 2 and 2 + 2.
    uint64_t place = 1;
    for (int i = 1; i < digits; ++i)
        place *= 10;
    int64_t rest = n;
    for (int i = 0; i < digits; ++i) {
        key = key * 12 + uint64_t(rest / int64_t(place)) + 2;
        rest %= int64_t(place);
        place /= 10;
    }
    return key;
}

// The raw numbers of all slots are compared directly because setValue leaves 0 in Empty and Stored
// slots; equal kind bits ensure that both lines hold a stored text wherever one does.
bool SubtitleLine::sameTiming(const SubtitleLine& other) const {
    if (kinds_ != other.kinds_ || frames_[0] != other.frames_[0] || frames_[1] != other.frames_[1])
        return false;
    for (int s = 0; s < 6; ++s) {
        if (components_[s] != other.components_[s])
            return false;
    }
    for (int s = 0; s < 8; ++s) {
        if (kind(s) == Stored && storedText(s) != other.storedText(s))
            return false;
    }
    return true;
}

// The kinds must match too, so two lines with equal numbers but a slot Stored in one and Number in
// the other differ.
bool operator==(const SubtitleLine& a, const SubtitleLine& b) {
    return a.text == b.text && a.sameTiming(b);
}

} // namespace vantrel
