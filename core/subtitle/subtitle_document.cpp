#include "core/subtitle/subtitle_document.h"

#include "core/platform/safe_file.h"
#include "core/subtitle/subtitle_detect.h"
#include "core/subtitle/subtitle_model.h"
#include "core/subtitle/subtitle_timing.h"
#include "core/util/error.h"

#include <QFile>

#include <algorithm>
#include <exception>
#include <numeric>

namespace vantrel {

namespace {

int compareText(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseSensitive);
}

int compareNumbers(uint64_t a, uint64_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareFrames(const SubtitleLine& a, const SubtitleLine& b, SubtitleColumn column) {
    const std::optional<uint64_t> ka = a.frameKey(column);
    const std::optional<uint64_t> kb = b.frameKey(column);
    if (ka && kb)
        return compareNumbers(*ka, *kb);
    return compareText(a.value(column), b.value(column));
}

int compareComponents(const SubtitleLine& a, const SubtitleLine& b, SubtitleColumn h, SubtitleColumn m,
                      SubtitleColumn s) {
    if (int c = compareNumbers(a.componentKey(h), b.componentKey(h)))
        return c;
    if (int c = compareNumbers(a.componentKey(m), b.componentKey(m)))
        return c;
    return compareNumbers(a.componentKey(s), b.componentKey(s));
}

struct PackedRow {
    uint64_t a = 0;
    uint64_t b = 0;
    uint64_t c = 0;
    int stored = 0;
};

// The view order through packed keys, so a sort compares numbers in one array; false (view untouched)
// when some frame key does not pack (the caller then compares texts).
bool sortPacked(const std::vector<SubtitleLine>& rows, SubtitleFormat format, const SubtitleSort& sort,
                std::vector<int>& view) {
    using C = SubtitleColumn;
    const bool frames = IsFrameFormat(format);
    const bool byEnd = sort.key == SubtitleSortKey::End && !frames;
    const bool descending = !byEnd && sort.descending;
    auto keyOf = [&](size_t i, PackedRow& k) {
        const SubtitleLine& l = rows[i];
        k.stored = static_cast<int>(i);
        if (frames) {
            const std::optional<uint64_t> start = l.frameKey(C::StartFrame);
            if (!start)
                return false;
            k.a = *start;
            if (descending) {
                const std::optional<uint64_t> end = l.frameKey(C::EndFrame);
                if (!end)
                    return false;
                k.b = *end;
            }
        } else if (byEnd) {
            k.a = l.componentKey(C::EndHours);
            k.b = l.componentKey(C::EndMinutes);
            k.c = l.componentKey(C::EndSeconds);
        } else {
            k.a = l.componentKey(C::StartHours);
            k.b = l.componentKey(C::StartMinutes);
            k.c = l.componentKey(C::StartSeconds);
        }
        return true;
    };
    auto keyLess = [descending](const PackedRow& x, const PackedRow& y) {
        if (x.a != y.a)
            return descending ? x.a > y.a : x.a < y.a;
        if (x.b != y.b)
            return descending ? x.b > y.b : x.b < y.b;
        if (x.c != y.c)
            return descending ? x.c > y.c : x.c < y.c;
        return x.stored < y.stored;
    };
    // Files are mostly in time order already: then the view is the stored order as it stands, and no
    // key array is made.
    PackedRow previous;
    bool inOrder = true;
    for (size_t i = 0; i < rows.size() && inOrder; ++i) {
        PackedRow k;
        if (!keyOf(i, k))
            return false;
        inOrder = i == 0 || keyLess(previous, k);
        previous = k;
    }
    if (inOrder)
        return true;

    // Usual values sort as plain numbers: one 16-byte key a row, compared as integers.
    if (!(frames && descending)) {
        std::vector<std::pair<uint64_t, uint32_t>> plain(rows.size());
        bool allPlain = true;
        for (size_t i = 0; i < rows.size() && allPlain; ++i) {
            const SubtitleLine& l = rows[i];
            uint64_t key = 0;
            if (frames) {
                const std::optional<int64_t> start = l.plainNumber(C::StartFrame);
                allPlain = start.has_value();
                key = start.value_or(0);
            } else {
                const std::optional<int64_t> h = l.plainNumber(byEnd ? C::EndHours : C::StartHours);
                const std::optional<int64_t> m = l.plainNumber(byEnd ? C::EndMinutes : C::StartMinutes);
                const std::optional<int64_t> sec = l.plainNumber(byEnd ? C::EndSeconds : C::StartSeconds);
                allPlain = h && m && sec;
                key = allPlain ? uint64_t(*h * 10000 + *m * 100 + *sec) : 0;
                if (descending)
                    key = ~key;
            }
            plain[i] = {key, static_cast<uint32_t>(i)};
        }
        if (allPlain) {
            std::sort(plain.begin(), plain.end());
            for (size_t v = 0; v < plain.size(); ++v)
                view[v] = static_cast<int>(plain[v].second);
            return true;
        }
    }

    std::vector<PackedRow> keyed(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!keyOf(i, keyed[i]))
            return false;
    }
    std::sort(keyed.begin(), keyed.end(), keyLess);
    for (size_t v = 0; v < keyed.size(); ++v)
        view[v] = keyed[v].stored;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

SubtitleDocument::SubtitleDocument(QObject* parent)
    : QObject(parent), model_(new SubtitleTableModel(*this)) {}

SubtitleDocument::~SubtitleDocument() = default;

void SubtitleDocument::setEncoding(TextEncoding encoding, bool bom) {
    encoding_ = encoding;
    bom_ = bom;
}

void SubtitleDocument::loadFile(const QString& path) {
    QFile file;
    OpenRegularFile(file, path); // a pipe or device where a file is expected is an error, never a wait
    // Real subtitle files are far below the limit; the size is checked again on the bytes read, which is
    // what counts for a file that grows (or reports no size).
    auto tooLarge = [&path](qint64 size) {
        return FileError(kSubtitleFileTooLarge, {path, QString::number(double(size) / (1024 * 1024), 'f', 1),
                                                 QString::number(kMaxSubtitleFileBytes / (1024 * 1024))});
    };
    if (file.size() > kMaxSubtitleFileBytes)
        throw tooLarge(file.size());
    // Hashed before it is read: a change made meanwhile then shows at the next save instead of hiding.
    const FileIdentity identity = IdentityOfOpenFile(file);
    // Read and decoded a block at a time, so the file's bytes are never held beside its lines.
    std::optional<TextFileContent> read = ReadTextLines(file, path, kMaxSubtitleFileBytes);
    if (!read)
        throw tooLarge(std::max<qint64>(file.size(), kMaxSubtitleFileBytes + 1));
    file.close();
    TextFileContent& content = *read;
    path_ = path;
    encoding_ = content.encoding;
    bom_ = content.bom;
    invalidBytes_ = content.invalidBytes;
    fileIdentity_ = identity;
    lineBuffer_ = std::move(content.lines);
}

void SubtitleDocument::setFormat(SubtitleFormat format) {
    if (format == SubtitleFormat::Unknown)
        setFormatAndNotation(format, notation_);
    else
        setFormatAndNotation(format, NotationOfFormat(format));
}

void SubtitleDocument::setFormatAndNotation(SubtitleFormat format, TimingNotation notation) {
    const bool differs = format != format_ || notation != notation_;
    if (differs)
        recordWhole();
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

// --- model notifications ---------------------------------------------------------------------------

void SubtitleDocument::beginReset() {
    if (batchDepth_ == 0)
        model_->beginResetModel();
}

void SubtitleDocument::endReset() {
    if (batchDepth_ == 0)
        model_->endResetModel();
}

void SubtitleDocument::beginBatch() {
    if (batchDepth_++ == 0)
        model_->beginResetModel();
}

void SubtitleDocument::endBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0)
        model_->endResetModel();
}

void SubtitleDocument::notifyRowsChanged(int firstView, int lastView) {
    if (batchDepth_ > 0 || firstView < 0 || lastView < firstView)
        return;
    const int lastColumn = model_->columnCount() - 1;
    if (lastColumn < 0)
        return;
    emit model_->dataChanged(model_->index(firstView, 0), model_->index(lastView, lastColumn));
}

void SubtitleDocument::moveInView(int stored) {
    // The other rows keep their order, so the row only has to find its place among them.
    view_.erase(view_.begin() + viewOf_[static_cast<size_t>(stored)]);
    const auto at =
        std::partition_point(view_.begin(), view_.end(), [&](int other) { return lessThan(other, stored); });
    view_.insert(at, stored);
    rebuildViewOf();
}

void SubtitleDocument::reorder(const std::function<void()>& change, int onlyStored) {
    const int currentStored = storedIndex(current_);
    auto newOrder = [&] {
        if (onlyStored >= 0 && sort_ && view_.size() == rows_.size())
            moveInView(onlyStored);
        else
            rebuildView();
    };
    if (batchDepth_ > 0) {
        change();
        newOrder();
        updateCurrent(viewIndexOfStored(currentStored));
        return;
    }
    emit model_->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = model_->persistentIndexList();
    std::vector<int> storedOfPersistent;
    storedOfPersistent.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before)
        storedOfPersistent.push_back(storedIndex(index.row()));
    change();
    newOrder();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = viewIndexOfStored(storedOfPersistent[static_cast<size_t>(i)]);
        after.append(row < 0 ? QModelIndex() : model_->index(row, before[i].column()));
    }
    model_->changePersistentIndexList(before, after);
    emit model_->layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    updateCurrent(viewIndexOfStored(currentStored));
}

void SubtitleDocument::updateCurrent(int viewRow) {
    if (viewRow == current_)
        return;
    current_ = viewRow;
    emit currentRowChanged(current_);
}

// --- recording -------------------------------------------------------------------------------------

void SubtitleDocument::beginRecording() {
    if (recordDepth_++ > 0)
        return;
    record_ = SubtitleChange();
    record_.currentBefore_ = storedIndex(current_);
}

SubtitleChange SubtitleDocument::takeRecording() {
    if (recordDepth_ == 0)
        return {};
    if (--recordDepth_ > 0)
        return {};
    closeWhole();
    record_.currentAfter_ = storedIndex(current_);
    return std::exchange(record_, SubtitleChange());
}

void SubtitleDocument::recordWhole() {
    if (recordDepth_ == 0 || replaying_ || record_.wholeOpen_)
        return;
    SubtitleChange::Whole whole;
    whole.before = state();
    record_.steps_.emplace_back(std::move(whole));
    record_.wholeOpen_ = true;
}

void SubtitleDocument::closeWhole() {
    if (!record_.wholeOpen_)
        return;
    std::get<SubtitleChange::Whole>(record_.steps_.back()).after = state();
    record_.wholeOpen_ = false;
}

void SubtitleDocument::recordStep(SubtitleChange::Step step) {
    if (recordDepth_ == 0 || replaying_)
        return;
    closeWhole();
    record_.steps_.push_back(std::move(step));
}

SubtitleChange::EditRows& SubtitleDocument::recordEdits() {
    closeWhole();
    if (record_.steps_.empty() || !std::holds_alternative<SubtitleChange::EditRows>(record_.steps_.back()))
        record_.steps_.emplace_back(SubtitleChange::EditRows{});
    return std::get<SubtitleChange::EditRows>(record_.steps_.back());
}

// --- the table -------------------------------------------------------------------------------------

bool SubtitleDocument::buildLineTable(SubtitleFormat format) {
    discardTable();
    if (format == SubtitleFormat::Unknown)
        return false;
    recordWhole();
    beginReset();
    hasTable_ = true;
    tableFormat_ = format;
    sort_ = SubtitleSort{};
    titleSorted_ = false;
    endReset();
    return true;
}

void SubtitleDocument::discardTable() {
    const bool had = hasTable_ || !rows_.empty();
    if (had) {
        recordWhole();
        beginReset();
    }
    hasTable_ = false;
    tableFormat_ = SubtitleFormat::Unknown;
    rows_.clear();
    rows_.shrink_to_fit();
    view_.clear();
    viewOf_.clear();
    sort_.reset();
    rememberedRow_ = -1;
    lastFindRow_ = -1;
    if (had) {
        endReset();
        current_ = -1;
        emit currentRowChanged(current_);
    }
    current_ = -1;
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
        return l.framesDisplay();
    return l.timeDisplay(false);
}

QString SubtitleDocument::displayEnd(int viewRow) const {
    if (tableFormat_ != SubtitleFormat::PowerDivX)
        return {};
    return line(viewRow).timeDisplay(true);
}

void SubtitleDocument::setCurrentRow(int viewRow) {
    updateCurrent(rows_.empty() ? -1 : std::clamp(viewRow, 0, rowCount() - 1));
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

// --- order -----------------------------------------------------------------------------------------

int SubtitleDocument::compareKeys(const SubtitleLine& a, const SubtitleLine& b) const {
    using C = SubtitleColumn;
    const bool frames = IsFrameFormat(tableFormat_);
    if (sort_->key == SubtitleSortKey::End && !frames)
        return compareComponents(a, b, C::EndHours, C::EndMinutes, C::EndSeconds);
    if (frames) {
        int c = compareFrames(a, b, C::StartFrame);
        if (sort_->descending) {
            c = -c;
            if (c == 0)
                c = -compareFrames(a, b, C::EndFrame);
        }
        return c;
    }
    const int c = compareComponents(a, b, C::StartHours, C::StartMinutes, C::StartSeconds);
    return sort_->descending ? -c : c;
}

bool SubtitleDocument::lessThan(int a, int b) const {
    const int c = compareKeys(rows_[static_cast<size_t>(a)], rows_[static_cast<size_t>(b)]);
    if (c != 0)
        return c < 0;
    return a < b; // equal keys keep stored order
}

void SubtitleDocument::rebuildViewOf() {
    viewOf_.resize(rows_.size());
    for (size_t v = 0; v < view_.size(); ++v)
        viewOf_[static_cast<size_t>(view_[v])] = static_cast<int>(v);
}

void SubtitleDocument::rebuildView() {
    view_.resize(rows_.size());
    std::iota(view_.begin(), view_.end(), 0);
    if (sort_ && !sortPacked(rows_, tableFormat_, *sort_, view_))
        std::sort(view_.begin(), view_.end(), [this](int a, int b) { return lessThan(a, b); });
    rebuildViewOf();
}

// --- row operations --------------------------------------------------------------------------------

int SubtitleDocument::insertAt(int at, const SubtitleLine& newLine) {
    // The new row's view position among the others, whose relative order an insert does not change.
    int v = at;
    if (sort_) {
        auto pos = std::partition_point(view_.begin(), view_.end(), [&](int stored) {
            const int c = compareKeys(rows_[static_cast<size_t>(stored)], newLine);
            return c < 0 || (c == 0 && stored < at);
        });
        v = static_cast<int>(pos - view_.begin());
    }
    SubtitleChange::InsertRow step{at, newLine};
    recordStep(std::move(step));
    if (batchDepth_ == 0)
        model_->beginInsertRows({}, v, v);
    rows_.insert(rows_.begin() + at, newLine);
    for (int& s : view_) {
        if (s >= at)
            ++s;
    }
    view_.insert(view_.begin() + v, at);
    rebuildViewOf();
    if (current_ >= v)
        ++current_;
    if (batchDepth_ == 0)
        model_->endInsertRows();
    return v;
}

void SubtitleDocument::removeAt(int viewRow) {
    const int stored = storedIndex(viewRow);
    recordStep(SubtitleChange::RemoveRow{stored, rows_[static_cast<size_t>(stored)]});
    if (batchDepth_ == 0)
        model_->beginRemoveRows({}, viewRow, viewRow);
    rows_.erase(rows_.begin() + stored);
    view_.erase(view_.begin() + viewRow);
    for (int& s : view_) {
        if (s > stored)
            --s;
    }
    rebuildViewOf();
    if (current_ > viewRow || current_ >= rowCount())
        --current_;
    if (batchDepth_ == 0)
        model_->endRemoveRows();
}

void SubtitleDocument::appendRow(const SubtitleLine& line) {
    const int before = current_;
    insertAt(rowCount(), line);
    if (current_ < 0)
        current_ = 0;
    if (current_ != before)
        emit currentRowChanged(current_);
}

void SubtitleDocument::appendRows(std::vector<SubtitleLine>&& lines) {
    recordWhole();
    beginReset();
    if (rows_.empty()) {
        rows_ = std::move(lines);
    } else {
        rows_.reserve(rows_.size() + lines.size());
        std::move(lines.begin(), lines.end(), std::back_inserter(rows_));
    }
    const int keep = storedIndex(current_);
    rebuildView();
    endReset();
    current_ = keep >= 0 ? viewIndexOfStored(keep) : (rows_.empty() ? -1 : 0);
    emit currentRowChanged(current_);
}

int SubtitleDocument::insertStoredRow(int storedRow, const SubtitleLine& line) {
    const int before = current_;
    const int v = insertAt(std::clamp(storedRow, 0, rowCount()), line);
    if (current_ != before)
        emit currentRowChanged(current_);
    return v;
}

int SubtitleDocument::insertRowBeforeCurrent(const SubtitleLine& line) {
    const int at = current_ >= 0 ? storedIndex(current_) : rowCount();
    const int v = insertAt(at, line);
    current_ = v;
    emit currentRowChanged(current_);
    return v;
}

template <typename StoredAt, typename LineAt>
void SubtitleDocument::writeRows(size_t count, StoredAt storedAt, LineAt lineAt, bool record) {
    auto valid = [this](int stored) {
        return stored >= 0 && stored < rowCount();
    };
    bool keysChanged = false;
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        const int stored = storedAt(i);
        if (!valid(stored))
            continue;
        any = true;
        keysChanged = keysChanged || !rows_[static_cast<size_t>(stored)].sameTiming(lineAt(i));
    }
    if (!any)
        return;
    if (record && recordDepth_ > 0 && !replaying_) {
        SubtitleChange::EditRows& edits = recordEdits();
        for (size_t i = 0; i < count; ++i) {
            const int stored = storedAt(i);
            if (valid(stored))
                edits.rows.push_back({stored, rows_[static_cast<size_t>(stored)], lineAt(i)});
        }
    }
    auto assign = [&] {
        for (size_t i = 0; i < count; ++i) {
            const int stored = storedAt(i);
            if (valid(stored))
                rows_[static_cast<size_t>(stored)] = std::move(lineAt(i));
        }
    };
    if (keysChanged && sort_)
        reorder(assign, count == 1 ? storedAt(0) : -1);
    else
        assign();
    int first = rowCount();
    int last = -1;
    for (size_t i = 0; i < count; ++i) {
        const int stored = storedAt(i);
        if (!valid(stored))
            continue;
        const int v = viewIndexOfStored(stored);
        first = std::min(first, v);
        last = std::max(last, v);
    }
    notifyRowsChanged(first, last);
}

void SubtitleDocument::writeStoredRows(std::vector<std::pair<int, SubtitleLine>>&& rows, bool record) {
    writeRows(
        rows.size(), [&rows](size_t i) { return rows[i].first; },
        [&rows](size_t i) -> SubtitleLine& { return rows[i].second; }, record);
}

void SubtitleDocument::setLine(int viewRow, const SubtitleLine& newLine) {
    if (viewRow < 0 || viewRow >= rowCount())
        return;
    std::vector<std::pair<int, SubtitleLine>> rows;
    rows.emplace_back(storedIndex(viewRow), newLine);
    writeStoredRows(std::move(rows), true);
}

void SubtitleDocument::setLines(int firstViewRow, std::vector<SubtitleLine>&& lines) {
    if (firstViewRow < 0 || firstViewRow >= rowCount())
        return;
    const int count = std::min(static_cast<int>(lines.size()), rowCount() - firstViewRow);
    std::vector<std::pair<int, SubtitleLine>> rows;
    rows.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        rows.emplace_back(storedIndex(firstViewRow + i), std::move(lines[static_cast<size_t>(i)]));
    writeStoredRows(std::move(rows), true);
}

void SubtitleDocument::setStoredLines(std::vector<std::pair<int, SubtitleLine>>&& lines) {
    writeStoredRows(std::move(lines), true);
}

void SubtitleDocument::setCurrentLine(const SubtitleLine& line) {
    setLine(current_, line);
}

void SubtitleDocument::setText(int viewRow, const QString& text) {
    if (viewRow < 0 || viewRow >= rowCount())
        return;
    SubtitleLine changedLine = line(viewRow);
    changedLine.text = text;
    setLine(viewRow, changedLine);
}

void SubtitleDocument::setTexts(const std::vector<std::pair<int, QString>>& texts) {
    std::vector<std::pair<int, SubtitleLine>> rows;
    rows.reserve(texts.size());
    for (const auto& [viewRow, text] : texts) {
        if (viewRow < 0 || viewRow >= rowCount())
            continue;
        SubtitleLine changedLine = line(viewRow);
        changedLine.text = text;
        rows.emplace_back(storedIndex(viewRow), std::move(changedLine));
    }
    writeStoredRows(std::move(rows), true);
}

void SubtitleDocument::shiftStoredRows(int firstStored, int lastStored,
                                       const std::function<SubtitleLine(const SubtitleLine&)>& shifted,
                                       int seconds, int64_t frames) {
    lastStored = std::min(lastStored, rowCount() - 1);
    if (firstStored < 0 || firstStored > lastStored)
        return;
    const bool record = recordDepth_ > 0 && !replaying_;
    if (record)
        closeWhole(); // a whole-document step before this one ends here, before the rows change
    SubtitleChange::Shift step;
    step.firstStored = firstStored;
    step.lastStored = firstStored - 1;
    step.seconds = seconds;
    step.frames = frames;
    std::exception_ptr failure;
    // Each row is shifted in its place: no second table is made.
    auto apply = [&] {
        for (int stored = firstStored; stored <= lastStored; ++stored) {
            SubtitleLine& row = rows_[static_cast<size_t>(stored)];
            SubtitleLine next;
            try {
                next = shifted(row);
            } catch (...) {
                failure = std::current_exception();
                return;
            }
            if (record) {
                // Only rows the reverse shift would not give back exactly are kept whole.
                bool exact = false;
                try {
                    exact = ShiftedLine(next, tableFormat_, -seconds, -frames) == row;
                } catch (const Error&) {
                }
                if (!exact)
                    step.exact.emplace_back(stored, row);
            }
            row = std::move(next);
            step.lastStored = stored;
        }
    };
    if (sort_)
        reorder(apply);
    else
        apply();
    if (step.lastStored >= firstStored) {
        int first = rowCount();
        int last = -1;
        for (int stored = firstStored; stored <= step.lastStored; ++stored) {
            const int v = viewIndexOfStored(stored);
            first = std::min(first, v);
            last = std::max(last, v);
        }
        if (record)
            recordStep(std::move(step));
        notifyRowsChanged(first, last);
    }
    if (failure)
        std::rethrow_exception(failure);
}

std::vector<SubtitleLine> SubtitleDocument::takeRowsInViewOrder() {
    recordWhole();
    beginReset();
    // The rows are put into view order in place, cycle by cycle (a second array would double the
    // table's memory for a moment); view_ marks the positions done.
    for (size_t start = 0; start < view_.size(); ++start) {
        if (view_[start] < 0 || static_cast<size_t>(view_[start]) == start)
            continue;
        SubtitleLine held = std::move(rows_[start]);
        size_t at = start;
        for (;;) {
            const auto from = static_cast<size_t>(view_[at]);
            view_[at] = -1;
            if (from == start) {
                rows_[at] = std::move(held);
                break;
            }
            rows_[at] = std::move(rows_[from]);
            at = from;
        }
    }
    std::vector<SubtitleLine> out = std::move(rows_);
    rows_ = {};
    view_.clear();
    viewOf_.clear();
    endReset();
    updateCurrent(-1);
    return out;
}

void SubtitleDocument::deleteRow(int viewRow) {
    if (viewRow < 0 || viewRow >= rowCount())
        return;
    const int before = current_;
    removeAt(viewRow);
    if (current_ != before || before == viewRow)
        emit currentRowChanged(current_);
}

void SubtitleDocument::deleteCurrentRow() {
    deleteRow(current_);
}

// --- sort ------------------------------------------------------------------------------------------

void SubtitleDocument::setSort(const std::optional<SubtitleSort>& sort) {
    reorder([&] { sort_ = sort; });
}

std::optional<SubtitleSort> SubtitleDocument::switchSortOff() {
    std::optional<SubtitleSort> was = sort_;
    if (sort_)
        setSort(std::nullopt);
    return was;
}

void SubtitleDocument::restoreSort(const std::optional<SubtitleSort>& sort) {
    if (sort != sort_)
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
    // The first click on a table sorts ascending by its column, also when that is the start the table was
    // built with; later clicks on the ascending column turn it descending by start.
    if (titleSorted_ && sort_ && !sort_->descending && sort_->key == *key)
        setSort(SubtitleSort{SubtitleSortKey::Start, true});
    else
        setSort(SubtitleSort{*key, false});
    titleSorted_ = true;
    return true;
}

void SubtitleDocument::returnToRememberedRow() {
    if (rows_.empty())
        setCurrentRow(-1);
    else
        setCurrentRow(std::clamp(rememberedRow_, 0, rowCount() - 1));
}

void SubtitleDocument::setChanged(bool changed) {
    if (changed && recordDepth_ > 0 && !replaying_)
        record_.setsChanged_ = true;
    if (changed_ == changed)
        return;
    changed_ = changed;
    emit changedFlagChanged(changed_);
}

// --- whole states and undo -------------------------------------------------------------------------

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
    s.fpsText = fpsText_;
    s.changed = changed_;
    return s;
}

void SubtitleDocument::restoreState(const SubtitleDocumentState& s) {
    recordWhole();
    // The frame rate goes back with a conversion only: it is what the frames were read and written with.
    const bool converts = s.tableFormat != tableFormat_ || s.hasTable != hasTable_;
    setFormatAndNotation(s.format, s.notation);
    beginReset();
    hasTable_ = s.hasTable;
    tableFormat_ = s.tableFormat;
    rows_ = s.rows;
    sort_ = s.sort;
    lineBuffer_ = s.lineBuffer;
    if (converts && fpsText_ != s.fpsText) {
        fpsText_ = s.fpsText;
        emit fpsTextChanged(fpsText_);
    }
    rebuildView();
    lastFindRow_ = -1;
    endReset();
    current_ = viewIndexOfStored(s.currentStoredRow);
    if (current_ < 0 && !rows_.empty())
        current_ = 0;
    emit currentRowChanged(current_);
    setChanged(s.changed);
}

void SubtitleDocument::replay(const SubtitleChange::Step& step, bool forward) {
    if (const auto* edits = std::get_if<SubtitleChange::EditRows>(&step)) {
        std::vector<std::pair<int, SubtitleLine>> rows;
        rows.reserve(edits->rows.size());
        if (forward) {
            for (const SubtitleChange::RowEdit& e : edits->rows)
                rows.emplace_back(e.stored, e.after);
        } else {
            for (auto e = edits->rows.rbegin(); e != edits->rows.rend(); ++e)
                rows.emplace_back(e->stored, e->before);
        }
        writeStoredRows(std::move(rows), false);
    } else if (const auto* insert = std::get_if<SubtitleChange::InsertRow>(&step)) {
        if (forward)
            insertAt(insert->stored, insert->line);
        else
            removeAt(viewIndexOfStored(insert->stored));
    } else if (const auto* remove = std::get_if<SubtitleChange::RemoveRow>(&step)) {
        if (forward)
            removeAt(viewIndexOfStored(remove->stored));
        else
            insertAt(remove->stored, remove->line);
    } else if (const auto* shift = std::get_if<SubtitleChange::Shift>(&step)) {
        const int sign = forward ? 1 : -1;
        std::vector<std::pair<int, SubtitleLine>> rows;
        for (int stored = shift->firstStored; stored <= shift->lastStored && stored < rowCount(); ++stored) {
            rows.emplace_back(stored, ShiftedLine(rows_[static_cast<size_t>(stored)], tableFormat_,
                                                  sign * shift->seconds, sign * shift->frames));
        }
        if (!forward) {
            for (const auto& [stored, old] : shift->exact)
                rows[static_cast<size_t>(stored - shift->firstStored)].second = old;
        }
        writeStoredRows(std::move(rows), false);
    } else if (const auto* whole = std::get_if<SubtitleChange::Whole>(&step)) {
        const bool keepChanged = changed_;
        restoreState(forward ? whole->after : whole->before);
        setChanged(keepChanged);
    }
}

void SubtitleDocument::undo(const SubtitleChange& change) {
    const bool wasReplaying = std::exchange(replaying_, true);
    for (auto step = change.steps_.rbegin(); step != change.steps_.rend(); ++step)
        replay(*step, false);
    replaying_ = wasReplaying;
    setCurrentRow(viewIndexOfStored(change.currentBefore_));
    if (change.setsChanged_)
        setChanged(true);
}

void SubtitleDocument::redo(const SubtitleChange& change) {
    const bool wasReplaying = std::exchange(replaying_, true);
    for (const SubtitleChange::Step& step : change.steps_)
        replay(step, true);
    replaying_ = wasReplaying;
    setCurrentRow(viewIndexOfStored(change.currentAfter_));
    if (change.setsChanged_)
        setChanged(true);
}

// ---------------------------------------------------------------------------------------------------

namespace {

// A text's characters count where nothing else holds them: shared ones belong to the document or to
// another step as well.
qint64 OwnTextBytes(const QString& text) {
    return text.isDetached() ? text.capacity() * qint64(sizeof(QChar)) : 0;
}

qint64 LineBytes(const SubtitleLine& line) {
    return qint64(sizeof(SubtitleLine)) + OwnTextBytes(line.text);
}

qint64 StateBytes(const SubtitleDocumentState& state) {
    qint64 bytes = qint64(state.rows.capacity()) * qint64(sizeof(SubtitleLine));
    for (const SubtitleLine& line : state.rows)
        bytes += OwnTextBytes(line.text);
    bytes += state.lineBuffer.size() * qint64(sizeof(QString));
    for (const QString& line : state.lineBuffer)
        bytes += OwnTextBytes(line);
    return bytes;
}

} // namespace

qint64 SubtitleChange::memoryBytes() const {
    qint64 bytes = 0;
    for (const Step& step : steps_) {
        if (const auto* edits = std::get_if<EditRows>(&step)) {
            for (const RowEdit& e : edits->rows)
                bytes += LineBytes(e.before) + LineBytes(e.after);
        } else if (const auto* insert = std::get_if<InsertRow>(&step)) {
            bytes += LineBytes(insert->line);
        } else if (const auto* remove = std::get_if<RemoveRow>(&step)) {
            bytes += LineBytes(remove->line);
        } else if (const auto* shift = std::get_if<Shift>(&step)) {
            for (const auto& [stored, line] : shift->exact)
                bytes += LineBytes(line);
        } else if (const auto* whole = std::get_if<Whole>(&step)) {
            bytes += StateBytes(whole->before) + StateBytes(whole->after);
        }
    }
    return bytes;
}

bool SubtitleChange::mergeWith(const SubtitleChange& later) {
    if (steps_.size() != 1 || later.steps_.size() != 1)
        return false;
    auto* mine = std::get_if<EditRows>(&steps_.front());
    const auto* theirs = std::get_if<EditRows>(&later.steps_.front());
    if (!mine || !theirs || mine->rows.size() != 1 || theirs->rows.size() != 1 ||
        mine->rows.front().stored != theirs->rows.front().stored)
        return false;
    mine->rows.front().after = theirs->rows.front().after;
    currentAfter_ = later.currentAfter_;
    setsChanged_ = setsChanged_ || later.setsChanged_;
    return true;
}

} // namespace vantrel
