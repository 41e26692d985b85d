#include "core/subtitle/subtitle_document.h"

#include "core/subtitle/subtitle_detect.h"
#include "core/subtitle/subtitle_shared_text.h"
#include "core/util/error.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace vantrel {

namespace {

constexpr int kFrameWidth = 15;
constexpr int kComponentWidth = 2;

const std::array<QString, kSubtitleFormatCount>& formatNames() {
    static const std::array<QString, kSubtitleFormatCount> names{
        QStringLiteral("Nieznany"), QStringLiteral("TMPlayer"),  QStringLiteral("MicroDVD"),
        QStringLiteral("DKS"),      QStringLiteral("PowerDivX"), QStringLiteral("MediaPlayer 2"),
    };
    return names;
}

// Two-digit components are shared, so a table of 100 000 rows does not hold 300 000 tiny strings.
const QString& sharedTwoDigits(int tens, int ones) {
    static const std::array<QString, 100> table = [] {
        std::array<QString, 100> t;
        for (int i = 0; i < 100; ++i)
            t[static_cast<size_t>(i)] = QString::number(i).rightJustified(2, u'0');
        return t;
    }();
    return table[static_cast<size_t>(tens * 10 + ones)];
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int compareText(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseSensitive);
}

int compareStart(const SubtitleLine& a, const SubtitleLine& b, bool frames) {
    if (frames)
        return compareText(a.startFrame, b.startFrame);
    if (int c = compareText(a.startHours, b.startHours))
        return c;
    if (int c = compareText(a.startMinutes, b.startMinutes))
        return c;
    return compareText(a.startSeconds, b.startSeconds);
}

int compareEnd(const SubtitleLine& a, const SubtitleLine& b) {
    if (int c = compareText(a.endHours, b.endHours))
        return c;
    if (int c = compareText(a.endMinutes, b.endMinutes))
        return c;
    return compareText(a.endSeconds, b.endSeconds);
}

// Sort keys packed into integers whose order is the order of the texts (code unit by code unit, a
// text before its longer continuations), so a sort compares numbers in one array instead of strings
// spread over the heap. Texts that do not fit make the caller fall back to comparing texts.
bool packComponent(const QString& text, uint64_t& key) {
    // Up to two code units, each stored as value + 1 so that "no character" sorts first.
    if (text.size() > kComponentWidth)
        return false;
    key = 0;
    for (qsizetype i = 0; i < kComponentWidth; ++i)
        key = (key << 17) | (i < text.size() ? uint64_t(text.at(i).unicode()) + 1 : 0);
    return true;
}

bool packFrame(const QString& text, uint64_t& key) {
    // Up to 15 spaces and digits in base 12: 0 for "no character", 1 for a space, 2..11 for digits.
    if (text.size() > kFrameWidth)
        return false;
    key = 0;
    for (qsizetype i = 0; i < kFrameWidth; ++i) {
        uint64_t symbol = 0;
        if (i < text.size()) {
            const char16_t c = text.at(i).unicode();
            if (c == u' ')
                symbol = 1;
            else if (c >= u'0' && c <= u'9')
                symbol = uint64_t(c - u'0') + 2;
            else
                return false;
        }
        key = key * 12 + symbol;
    }
    return true;
}

struct PackedRow {
    uint64_t a = 0;
    uint64_t b = 0;
    uint64_t c = 0;
    int stored = 0;
};

// The view order through packed keys; false (view untouched) when some key does not pack.
bool sortPacked(const std::vector<SubtitleLine>& rows, SubtitleFormat format, const SubtitleSort& sort,
                std::vector<int>& view) {
    const bool frames = IsFrameFormat(format);
    const bool byEnd = sort.key == SubtitleSortKey::End && !frames;
    const bool descending = !byEnd && sort.descending;
    std::vector<PackedRow> keyed(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const SubtitleLine& l = rows[i];
        PackedRow& k = keyed[i];
        k.stored = static_cast<int>(i);
        bool ok = true;
        if (frames) {
            ok = packFrame(l.startFrame, k.a) && (!descending || packFrame(l.endFrame, k.b));
        } else if (byEnd) {
            ok = packComponent(l.endHours, k.a) && packComponent(l.endMinutes, k.b) &&
                 packComponent(l.endSeconds, k.c);
        } else {
            ok = packComponent(l.startHours, k.a) && packComponent(l.startMinutes, k.b) &&
                 packComponent(l.startSeconds, k.c);
        }
        if (!ok)
            return false;
    }
    if (descending) {
        std::sort(keyed.begin(), keyed.end(), [](const PackedRow& x, const PackedRow& y) {
            if (x.a != y.a)
                return x.a > y.a;
            if (x.b != y.b)
                return x.b > y.b;
            if (x.c != y.c)
                return x.c > y.c;
            return x.stored < y.stored;
        });
    } else {
        std::sort(keyed.begin(), keyed.end(), [](const PackedRow& x, const PackedRow& y) {
            if (x.a != y.a)
                return x.a < y.a;
            if (x.b != y.b)
                return x.b < y.b;
            if (x.c != y.c)
                return x.c < y.c;
            return x.stored < y.stored;
        });
    }
    for (size_t v = 0; v < keyed.size(); ++v)
        view[v] = keyed[v].stored;
    return true;
}

bool timesDiffer(const SubtitleLine& a, const SubtitleLine& b) {
    return a.startHours != b.startHours || a.startMinutes != b.startMinutes ||
           a.startSeconds != b.startSeconds || a.endHours != b.endHours || a.endMinutes != b.endMinutes ||
           a.endSeconds != b.endSeconds || a.startFrame != b.startFrame || a.endFrame != b.endFrame;
}

QString framesDisplay(const QString& start, const QString& end) {
    QString out;
    for (QChar c : start)
        if (c != u' ')
            out.append(c);
    out.append(QStringLiteral(" / "));
    for (QChar c : end)
        if (c != u' ')
            out.append(c);
    return out;
}

} // namespace

namespace detail {

const QString& SharedTwoDigits(int tens, int ones) {
    return sharedTwoDigits(tens, ones);
}

void AppendNumber(QString& out, int64_t value) {
    char16_t digits[20];
    int n = 0;
    uint64_t magnitude =
        value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        out.append(QChar(u'-'));
    std::reverse(digits, digits + n);
    out.append(reinterpret_cast<const QChar*>(digits), n);
}

} // namespace detail

QString SubtitleFormatName(SubtitleFormat format) {
    const int index = static_cast<int>(format);
    if (index < 0 || index >= kSubtitleFormatCount)
        return formatNames()[0];
    return formatNames()[static_cast<size_t>(index)];
}

QStringList SubtitleFormatNames() {
    return QStringList(formatNames().begin(), formatNames().end());
}

std::optional<SubtitleFormat> SubtitleFormatFromName(const QString& name) {
    auto squeeze = [](const QString& s) {
        QString out = s;
        out.remove(u' ');
        return out.toLower();
    };
    const QString wanted = squeeze(name);
    for (int i = 0; i < kSubtitleFormatCount; ++i) {
        if (name == formatNames()[static_cast<size_t>(i)] ||
            wanted == squeeze(formatNames()[static_cast<size_t>(i)]))
            return static_cast<SubtitleFormat>(i);
    }
    return std::nullopt;
}

TimingNotation NotationOfFormat(SubtitleFormat format) {
    switch (format) {
    case SubtitleFormat::TMPlayer:
    case SubtitleFormat::DKS:
    case SubtitleFormat::PowerDivX:
        return TimingNotation::Time;
    case SubtitleFormat::MicroDVD:
    case SubtitleFormat::MediaPlayer2:
        return TimingNotation::Frame;
    case SubtitleFormat::Unknown:
        break;
    }
    return TimingNotation::Unknown;
}

bool IsFrameFormat(SubtitleFormat format) {
    return NotationOfFormat(format) == TimingNotation::Frame;
}

QString NotationText(TimingNotation notation) {
    switch (notation) {
    case TimingNotation::Time:
        return QStringLiteral("Zapis czasowy.");
    case TimingNotation::Frame:
        return QStringLiteral("Zapis ramkowy.");
    case TimingNotation::Unknown:
        break;
    }
    return QStringLiteral("Zapis nieznany.");
}

QString PadTwoDigits(const QString& text) {
    if (text.size() == 1)
        return QLatin1Char('0') + text;
    return text;
}

int32_t ParseTimeComponent(const QString& text) {
    QStringView rest(text);
    if (rest.startsWith(u'0'))
        rest = rest.mid(1);
    if (rest.isEmpty()) {
        // "0" alone reads as the empty rest: a number only when something was removed.
        if (!text.isEmpty())
            return 0;
        throw ConversionError(QStringLiteral("'%1' nie jest poprawną liczbą całkowitą").arg(text));
    }
    bool ok = false;
    const int value = rest.toInt(&ok, 10);
    if (!ok || rest.at(0).isSpace() || rest.back().isSpace())
        throw ConversionError(QStringLiteral("'%1' nie jest poprawną liczbą całkowitą").arg(text));
    return value;
}

std::vector<SubtitleColumn> SubtitleColumns(SubtitleFormat format) {
    using C = SubtitleColumn;
    switch (format) {
    case SubtitleFormat::TMPlayer:
    case SubtitleFormat::DKS:
        return {C::StartHours, C::StartMinutes, C::StartSeconds, C::Text};
    case SubtitleFormat::PowerDivX:
        return {C::StartHours, C::StartMinutes, C::StartSeconds, C::EndHours,
                C::EndMinutes, C::EndSeconds,   C::Text};
    case SubtitleFormat::MicroDVD:
    case SubtitleFormat::MediaPlayer2:
        return {C::StartFrame, C::EndFrame, C::Text};
    case SubtitleFormat::Unknown:
        break;
    }
    return {};
}

QStringList SubtitleColumnTitles(SubtitleFormat format) {
    QStringList titles;
    for (SubtitleColumn c : SubtitleColumns(format)) {
        switch (c) {
        case SubtitleColumn::StartHours:
            titles << QStringLiteral("H:M:S");
            break;
        case SubtitleColumn::StartMinutes:
            titles << QStringLiteral("M");
            break;
        case SubtitleColumn::StartSeconds:
            titles << QStringLiteral("S");
            break;
        case SubtitleColumn::EndHours:
            titles << QStringLiteral("H:M:S ");
            break;
        case SubtitleColumn::EndMinutes:
            titles << QStringLiteral("M ");
            break;
        case SubtitleColumn::EndSeconds:
            titles << QStringLiteral("S ");
            break;
        case SubtitleColumn::StartFrame:
            titles << QStringLiteral("Start / End");
            break;
        case SubtitleColumn::EndFrame:
            titles << QStringLiteral("End");
            break;
        case SubtitleColumn::Text:
            titles << QStringLiteral("Text");
            break;
        }
    }
    return titles;
}

QString StoreComponent(const QString& value) {
    if (value.size() >= kComponentWidth && isDigit(value.at(0)) && isDigit(value.at(1)))
        return sharedTwoDigits(value.at(0).unicode() - u'0', value.at(1).unicode() - u'0');
    if (value.size() > kComponentWidth)
        return value.left(kComponentWidth);
    return value;
}

QString StoreFrame(const QString& value) {
    if (value.size() >= kFrameWidth)
        return value;
    return QString(kFrameWidth - value.size(), u' ') + value;
}

QString SubtitleLine::value(SubtitleColumn column) const {
    switch (column) {
    case SubtitleColumn::StartHours:
        return startHours;
    case SubtitleColumn::StartMinutes:
        return startMinutes;
    case SubtitleColumn::StartSeconds:
        return startSeconds;
    case SubtitleColumn::EndHours:
        return endHours;
    case SubtitleColumn::EndMinutes:
        return endMinutes;
    case SubtitleColumn::EndSeconds:
        return endSeconds;
    case SubtitleColumn::StartFrame:
        return startFrame;
    case SubtitleColumn::EndFrame:
        return endFrame;
    case SubtitleColumn::Text:
        return text;
    }
    return {};
}

void SubtitleLine::setValue(SubtitleColumn column, const QString& value) {
    switch (column) {
    case SubtitleColumn::StartHours:
        startHours = StoreComponent(value);
        break;
    case SubtitleColumn::StartMinutes:
        startMinutes = StoreComponent(value);
        break;
    case SubtitleColumn::StartSeconds:
        startSeconds = StoreComponent(value);
        break;
    case SubtitleColumn::EndHours:
        endHours = StoreComponent(value);
        break;
    case SubtitleColumn::EndMinutes:
        endMinutes = StoreComponent(value);
        break;
    case SubtitleColumn::EndSeconds:
        endSeconds = StoreComponent(value);
        break;
    case SubtitleColumn::StartFrame:
        startFrame = StoreFrame(value);
        break;
    case SubtitleColumn::EndFrame:
        endFrame = StoreFrame(value);
        break;
    case SubtitleColumn::Text:
        text = value;
        break;
    }
}

// ---------------------------------------------------------------------------------------------------

SubtitleDocument::SubtitleDocument(QObject* parent) : QObject(parent) {}

SubtitleDocument::~SubtitleDocument() = default;

void SubtitleDocument::setEncoding(TextEncoding encoding, bool bom) {
    encoding_ = encoding;
    bom_ = bom;
}

void SubtitleDocument::loadFile(const QString& path) {
    QString error;
    std::optional<TextFileContent> content = ReadTextFile(path, &error);
    if (!content)
        throw Error(error.isEmpty() ? QStringLiteral("Nie można odczytać pliku %1").arg(path) : error);
    path_ = path;
    encoding_ = content->encoding;
    bom_ = content->bom;
    lineBuffer_ = std::move(content->lines);
}

void SubtitleDocument::setFormat(SubtitleFormat format) {
    if (format == SubtitleFormat::Unknown)
        setFormatAndNotation(format, notation_);
    else
        setFormatAndNotation(format, NotationOfFormat(format));
}

void SubtitleDocument::setFormatAndNotation(SubtitleFormat format, TimingNotation notation) {
    const bool differs = format != format_ || notation != notation_;
    format_ = format;
    notation_ = notation;
    if (differs)
        emit formatChanged(format_, notation_);
}

SubtitleFormat SubtitleDocument::detectFormat() {
    TimingNotation notation = TimingNotation::Unknown;
    const SubtitleFormat format = DetectSubtitleFormat(lineBuffer_, &notation);
    setFormatAndNotation(format, notation);
    return format;
}

bool SubtitleDocument::buildLineTable(SubtitleFormat format) {
    discardTable();
    if (format == SubtitleFormat::Unknown)
        return false;
    hasTable_ = true;
    tableFormat_ = format;
    sort_ = SubtitleSort{};
    emit rowsReset();
    return true;
}

void SubtitleDocument::discardTable() {
    const bool had = hasTable_ || !rows_.empty();
    hasTable_ = false;
    tableFormat_ = SubtitleFormat::Unknown;
    rows_.clear();
    rows_.shrink_to_fit();
    view_.clear();
    viewOf_.clear();
    sort_.reset();
    current_ = -1;
    rememberedRow_ = -1;
    lastFindRow_ = -1;
    if (had) {
        emit rowsReset();
        emit currentRowChanged(current_);
    }
}

const SubtitleLine& SubtitleDocument::line(int viewRow) const {
    return rows_[static_cast<size_t>(view_[static_cast<size_t>(viewRow)])];
}

int SubtitleDocument::storedIndex(int viewRow) const {
    if (viewRow < 0 || viewRow >= rowCount())
        return -1;
    return view_[static_cast<size_t>(viewRow)];
}

int SubtitleDocument::viewIndexOfStored(int storedRow) const {
    if (storedRow < 0 || storedRow >= rowCount())
        return -1;
    return viewOf_[static_cast<size_t>(storedRow)];
}

QString SubtitleDocument::displayStart(int viewRow) const {
    const SubtitleLine& l = line(viewRow);
    if (IsFrameFormat(tableFormat_))
        return framesDisplay(l.startFrame, l.endFrame);
    return l.startHours + u':' + l.startMinutes + u':' + l.startSeconds;
}

QString SubtitleDocument::displayEnd(int viewRow) const {
    const SubtitleLine& l = line(viewRow);
    if (tableFormat_ != SubtitleFormat::PowerDivX)
        return {};
    return l.endHours + u':' + l.endMinutes + u':' + l.endSeconds;
}

void SubtitleDocument::setCurrentRow(int viewRow) {
    const int clamped = rows_.empty() ? -1 : std::clamp(viewRow, 0, rowCount() - 1);
    if (clamped == current_)
        return;
    current_ = clamped;
    emit currentRowChanged(current_);
}

const SubtitleLine* SubtitleDocument::currentLine() const {
    if (current_ < 0 || current_ >= rowCount())
        return nullptr;
    return &line(current_);
}

bool SubtitleDocument::first() {
    if (rows_.empty())
        return false;
    setCurrentRow(0);
    return true;
}

bool SubtitleDocument::last() {
    if (rows_.empty())
        return false;
    setCurrentRow(rowCount() - 1);
    return true;
}

bool SubtitleDocument::next() {
    if (current_ < 0 || current_ >= rowCount() - 1)
        return false;
    setCurrentRow(current_ + 1);
    return true;
}

bool SubtitleDocument::previous() {
    if (current_ <= 0)
        return false;
    setCurrentRow(current_ - 1);
    return true;
}

QString SubtitleDocument::counterText() const {
    return QString::number(rowNumber()) + QStringLiteral(" / ") + QString::number(rowCount());
}

bool SubtitleDocument::lessThan(int a, int b) const {
    const SubtitleLine& la = rows_[static_cast<size_t>(a)];
    const SubtitleLine& lb = rows_[static_cast<size_t>(b)];
    const bool frames = IsFrameFormat(tableFormat_);
    int c = 0;
    if (sort_->key == SubtitleSortKey::End && !frames) {
        c = compareEnd(la, lb);
    } else if (sort_->descending) {
        c = -compareStart(la, lb, frames);
        if (c == 0 && frames)
            c = -compareText(la.endFrame, lb.endFrame);
    } else {
        c = compareStart(la, lb, frames);
    }
    if (c != 0)
        return c < 0;
    return a < b; // equal keys keep stored order
}

void SubtitleDocument::rebuildView() {
    const size_t n = rows_.size();
    view_.resize(n);
    std::iota(view_.begin(), view_.end(), 0);
    if (sort_ && !sortPacked(rows_, tableFormat_, *sort_, view_))
        std::sort(view_.begin(), view_.end(), [this](int a, int b) { return lessThan(a, b); });
    viewOf_.resize(n);
    for (size_t v = 0; v < n; ++v)
        viewOf_[static_cast<size_t>(view_[v])] = static_cast<int>(v);
}

void SubtitleDocument::moveCurrentToStored(int storedRow) {
    setCurrentRow(viewIndexOfStored(storedRow));
}

void SubtitleDocument::appendRow(const SubtitleLine& line) {
    const int stored = rowCount();
    rows_.push_back(line);
    view_.push_back(stored);
    viewOf_.push_back(stored);
    int v = stored;
    if (sort_) {
        // Find the new row's place; rows with equal keys stay in stored order, so it goes after them.
        auto pos = std::upper_bound(view_.begin(), view_.end() - 1, stored,
                                    [this](int a, int b) { return lessThan(a, b); });
        v = static_cast<int>(pos - view_.begin());
        view_.pop_back();
        view_.insert(pos, stored);
        for (size_t i = static_cast<size_t>(v); i < view_.size(); ++i)
            viewOf_[static_cast<size_t>(view_[i])] = static_cast<int>(i);
    }
    if (current_ >= v)
        ++current_;
    emit rowsInserted(v, v);
    if (current_ < 0)
        setCurrentRow(0);
}

void SubtitleDocument::appendRows(std::vector<SubtitleLine>&& lines) {
    if (rows_.empty()) {
        rows_ = std::move(lines);
    } else {
        rows_.reserve(rows_.size() + lines.size());
        std::move(lines.begin(), lines.end(), std::back_inserter(rows_));
    }
    const int keep = storedIndex(current_);
    rebuildView();
    emit rowsReset();
    current_ = -1;
    if (keep >= 0)
        moveCurrentToStored(keep);
    else
        setCurrentRow(0);
    emit currentRowChanged(current_);
}

int SubtitleDocument::insertRowBeforeCurrent(const SubtitleLine& line) {
    const int at = current_ >= 0 ? storedIndex(current_) : rowCount();
    rows_.insert(rows_.begin() + at, line);
    rebuildView();
    const int v = viewIndexOfStored(at);
    current_ = v;
    emit rowsInserted(v, v);
    emit currentRowChanged(current_);
    return v;
}

void SubtitleDocument::setLine(int viewRow, const SubtitleLine& newLine) {
    if (viewRow < 0 || viewRow >= rowCount())
        return;
    const int stored = storedIndex(viewRow);
    SubtitleLine& target = rows_[static_cast<size_t>(stored)];
    const bool keysChanged = timesDiffer(target, newLine);
    target = newLine;
    if (keysChanged && sort_) {
        const int currentStored = storedIndex(current_);
        rebuildView();
        current_ = viewIndexOfStored(currentStored);
        emit rowsReordered();
        emit currentRowChanged(current_);
    } else {
        emit rowsChanged(viewRow, viewRow);
    }
}

void SubtitleDocument::setLines(int firstViewRow, std::vector<SubtitleLine>&& lines) {
    if (firstViewRow < 0 || firstViewRow >= rowCount())
        return;
    const int count = std::min(static_cast<int>(lines.size()), rowCount() - firstViewRow);
    if (count <= 0)
        return;
    bool keysChanged = false;
    for (int i = 0; i < count; ++i) {
        SubtitleLine& target = rows_[static_cast<size_t>(storedIndex(firstViewRow + i))];
        SubtitleLine& newLine = lines[static_cast<size_t>(i)];
        keysChanged = keysChanged || timesDiffer(target, newLine);
        target = std::move(newLine);
    }
    if (keysChanged && sort_) {
        const int currentStored = storedIndex(current_);
        rebuildView();
        current_ = viewIndexOfStored(currentStored);
        emit rowsReordered();
        emit currentRowChanged(current_);
    } else {
        emit rowsChanged(firstViewRow, firstViewRow + count - 1);
    }
}

void SubtitleDocument::setCurrentLine(const SubtitleLine& line) {
    setLine(current_, line);
}

void SubtitleDocument::setText(int viewRow, const QString& text) {
    if (viewRow < 0 || viewRow >= rowCount())
        return;
    rows_[static_cast<size_t>(storedIndex(viewRow))].text = text;
    emit rowsChanged(viewRow, viewRow);
}

void SubtitleDocument::setTexts(const std::vector<std::pair<int, QString>>& texts) {
    int first = -1;
    int last = -1;
    for (const auto& [viewRow, text] : texts) {
        if (viewRow < 0 || viewRow >= rowCount())
            continue;
        rows_[static_cast<size_t>(storedIndex(viewRow))].text = text;
        first = first < 0 ? viewRow : std::min(first, viewRow);
        last = std::max(last, viewRow);
    }
    if (first >= 0)
        emit rowsChanged(first, last);
}

void SubtitleDocument::deleteRow(int viewRow) {
    if (viewRow < 0 || viewRow >= rowCount())
        return;
    const int stored = storedIndex(viewRow);
    rows_.erase(rows_.begin() + stored);
    view_.erase(view_.begin() + viewRow);
    for (int& s : view_) {
        if (s > stored)
            --s;
    }
    viewOf_.resize(rows_.size());
    for (size_t v = 0; v < view_.size(); ++v)
        viewOf_[static_cast<size_t>(view_[v])] = static_cast<int>(v);
    const int before = current_;
    if (current_ > viewRow || current_ >= rowCount())
        --current_;
    emit rowsRemoved(viewRow, viewRow);
    if (current_ != before || before == viewRow)
        emit currentRowChanged(current_);
}

void SubtitleDocument::deleteCurrentRow() {
    deleteRow(current_);
}

void SubtitleDocument::setSort(const std::optional<SubtitleSort>& sort) {
    const int currentStored = storedIndex(current_);
    sort_ = sort;
    rebuildView();
    current_ = viewIndexOfStored(currentStored);
    emit rowsReordered();
    emit currentRowChanged(current_);
}

std::optional<SubtitleSort> SubtitleDocument::switchSortOff() {
    std::optional<SubtitleSort> was = sort_;
    if (sort_)
        setSort(std::nullopt);
    return was;
}

void SubtitleDocument::restoreSort(const std::optional<SubtitleSort>& sort) {
    setSort(sort);
}

bool SubtitleDocument::sortByColumnTitle(int column) {
    if (!hasTable_)
        return false;
    const std::vector<SubtitleColumn> cols = columns();
    if (column < 0 || column >= static_cast<int>(cols.size()))
        return false;
    std::optional<SubtitleSortKey> key;
    if (column == 0)
        key = SubtitleSortKey::Start;
    else if (tableFormat_ == SubtitleFormat::PowerDivX &&
             cols[static_cast<size_t>(column)] == SubtitleColumn::EndHours)
        key = SubtitleSortKey::End;
    if (!key)
        return false; // the text column and the hidden component columns
    if (sort_ && !sort_->descending && sort_->key == *key)
        setSort(SubtitleSort{SubtitleSortKey::Start, true});
    else
        setSort(SubtitleSort{*key, false});
    return true;
}

void SubtitleDocument::returnToRememberedRow() {
    if (rows_.empty())
        setCurrentRow(-1);
    else
        setCurrentRow(std::clamp(rememberedRow_, 0, rowCount() - 1));
}

void SubtitleDocument::setChanged(bool changed) {
    if (changed_ == changed)
        return;
    changed_ = changed;
    emit changedFlagChanged(changed_);
}

SubtitleDocumentState SubtitleDocument::state() const {
    SubtitleDocumentState s;
    s.format = format_;
    s.notation = notation_;
    s.hasTable = hasTable_;
    s.tableFormat = tableFormat_;
    s.rows = rows_;
    s.sort = sort_;
    s.currentStoredRow = storedIndex(current_);
    s.lineBuffer = lineBuffer_;
    return s;
}

void SubtitleDocument::restoreState(const SubtitleDocumentState& s) {
    setFormatAndNotation(s.format, s.notation);
    hasTable_ = s.hasTable;
    tableFormat_ = s.tableFormat;
    rows_ = s.rows;
    sort_ = s.sort;
    lineBuffer_ = s.lineBuffer;
    rebuildView();
    lastFindRow_ = -1;
    emit rowsReset();
    current_ = viewIndexOfStored(s.currentStoredRow);
    if (current_ < 0 && !rows_.empty())
        current_ = 0;
    emit currentRowChanged(current_);
}

} // namespace vantrel
