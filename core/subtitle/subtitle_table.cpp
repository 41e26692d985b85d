#include "core/subtitle/subtitle_table.h"

#include "core/subtitle/subtitle_timing.h"
#include "core/util/error.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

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

int SubtitleTable::storedIndex(int viewRow) const {
    if (viewRow < 0 || viewRow >= rowCount())
        return -1;
    return view_[static_cast<size_t>(viewRow)];
}

int SubtitleTable::viewIndexOfStored(int storedRow) const {
    if (storedRow < 0 || storedRow >= rowCount())
        return -1;
    return viewOf_[static_cast<size_t>(storedRow)];
}

// --- order -----------------------------------------------------------------------------------------

int SubtitleTable::compareKeys(const SubtitleLine& a, const SubtitleLine& b) const {
    using C = SubtitleColumn;
    const SubtitleSort& sort = *content_.sort;
    const bool frames = IsFrameFormat(content_.tableFormat);
    if (sort.key == SubtitleSortKey::End && !frames)
        return compareComponents(a, b, C::EndHours, C::EndMinutes, C::EndSeconds);
    if (frames) {
        int c = compareFrames(a, b, C::StartFrame);
        if (sort.descending) {
            c = -c;
            if (c == 0)
                c = -compareFrames(a, b, C::EndFrame);
        }
        return c;
    }
    const int c = compareComponents(a, b, C::StartHours, C::StartMinutes, C::StartSeconds);
    return sort.descending ? -c : c;
}

bool SubtitleTable::lessThan(int a, int b) const {
    const int c = compareKeys(content_.rows[static_cast<size_t>(a)], content_.rows[static_cast<size_t>(b)]);
    if (c != 0)
        return c < 0;
    return a < b; // equal keys keep stored order
}

void SubtitleTable::rebuildViewOf() {
    viewOf_.resize(content_.rows.size());
    for (size_t v = 0; v < view_.size(); ++v)
        viewOf_[static_cast<size_t>(view_[v])] = static_cast<int>(v);
}

void SubtitleTable::rebuildView() {
    view_.resize(content_.rows.size());
    std::iota(view_.begin(), view_.end(), 0);
    if (content_.sort && !sortPacked(content_.rows, content_.tableFormat, *content_.sort, view_))
        std::sort(view_.begin(), view_.end(), [this](int a, int b) { return lessThan(a, b); });
    rebuildViewOf();
}

void SubtitleTable::moveInView(int stored) {
    // The other rows keep their order, so the row only has to find its place among them.
    view_.erase(view_.begin() + viewOf_[static_cast<size_t>(stored)]);
    const auto at =
        std::partition_point(view_.begin(), view_.end(), [&](int other) { return lessThan(other, stored); });
    view_.insert(at, stored);
    rebuildViewOf();
}

void SubtitleTable::reorder(const std::function<void()>& change, int onlyStored,
                            const std::function<int(int)>& storedAfter) {
    if (observer_)
        observer_->orderAboutToChange();
    change();
    if (onlyStored >= 0 && content_.sort && view_.size() == content_.rows.size())
        moveInView(onlyStored);
    else
        rebuildView();
    if (observer_)
        observer_->orderChanged(storedAfter ? storedAfter : [](int stored) { return stored; });
}

void SubtitleTable::setSort(const std::optional<SubtitleSort>& sort) {
    reorder([&] { content_.sort = sort; });
}

// --- edits -----------------------------------------------------------------------------------------

TableEdit SubtitleTable::apply(TableEdit edit, const std::function<void()>& eachRow,
                               std::exception_ptr* failure) {
    using namespace table_edit;
    return std::visit(
        [&](auto&& e) -> TableEdit {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, SetRows>)
                return setRows(std::move(e));
            else if constexpr (std::is_same_v<E, SetFormat>)
                return setFormat(e);
            else if constexpr (std::is_same_v<E, InsertRows>)
                return insertRows(std::move(e));
            else if constexpr (std::is_same_v<E, RemoveRows>)
                return removeRows(e);
            else if constexpr (std::is_same_v<E, MoveRows>)
                return moveRows(e);
            else if constexpr (std::is_same_v<E, ShiftRows>)
                return shiftRows(std::move(e), eachRow, failure);
            else
                return replaceAll(std::move(e));
        },
        std::move(edit));
}

void SubtitleTable::notifyChanged(int firstView, int lastView) {
    if (observer_ && firstView <= lastView)
        observer_->rowsChanged(firstView, lastView);
}

TableEdit SubtitleTable::setRows(table_edit::SetRows&& edit) {
    auto valid = [this](int stored) {
        return stored >= 0 && stored < rowCount();
    };
    std::erase_if(edit.rows, [&](const auto& row) { return !valid(row.first); });
    table_edit::SetRows inverse;
    if (edit.rows.empty())
        return inverse;
    bool keysChanged = false;
    inverse.rows.reserve(edit.rows.size());
    // Later writes of the same row are taken back first, so the inverse lists the old values backwards.
    for (auto row = edit.rows.rbegin(); row != edit.rows.rend(); ++row)
        inverse.rows.emplace_back(row->first, content_.rows[static_cast<size_t>(row->first)]);
    for (const auto& [stored, line] : edit.rows)
        keysChanged = keysChanged || !content_.rows[static_cast<size_t>(stored)].sameTiming(line);
    auto assign = [&] {
        for (auto& [stored, line] : edit.rows)
            content_.rows[static_cast<size_t>(stored)] = std::move(line);
    };
    const int only = edit.rows.size() == 1 ? edit.rows.front().first : -1;
    std::vector<int> stored;
    stored.reserve(edit.rows.size());
    for (const auto& row : edit.rows)
        stored.push_back(row.first);
    if (keysChanged && content_.sort)
        reorder(assign, only);
    else
        assign();
    int first = rowCount();
    int last = -1;
    for (int s : stored) {
        const int v = viewIndexOfStored(s);
        first = std::min(first, v);
        last = std::max(last, v);
    }
    notifyChanged(first, last);
    return inverse;
}

TableEdit SubtitleTable::setFormat(const table_edit::SetFormat& edit) {
    table_edit::SetFormat inverse{content_.format, content_.notation};
    content_.format = edit.format;
    content_.notation = edit.notation;
    return inverse;
}

void SubtitleTable::insertAt(int at, SubtitleLine newLine) {
    // The new row's view position among the others, whose relative order an insert does not change.
    int v = at;
    if (content_.sort) {
        auto pos = std::partition_point(view_.begin(), view_.end(), [&](int stored) {
            const int c = compareKeys(content_.rows[static_cast<size_t>(stored)], newLine);
            return c < 0 || (c == 0 && stored < at);
        });
        v = static_cast<int>(pos - view_.begin());
    }
    if (observer_)
        observer_->rowAboutToBeInserted(v);
    content_.rows.insert(content_.rows.begin() + at, std::move(newLine));
    for (int& s : view_) {
        if (s >= at)
            ++s;
    }
    view_.insert(view_.begin() + v, at);
    rebuildViewOf();
    if (observer_)
        observer_->rowInserted(v);
}

SubtitleLine SubtitleTable::removeAt(int stored) {
    const int viewRow = viewIndexOfStored(stored);
    if (observer_)
        observer_->rowAboutToBeRemoved(viewRow);
    SubtitleLine removed = std::move(content_.rows[static_cast<size_t>(stored)]);
    content_.rows.erase(content_.rows.begin() + stored);
    view_.erase(view_.begin() + viewRow);
    for (int& s : view_) {
        if (s > stored)
            --s;
    }
    rebuildViewOf();
    if (observer_)
        observer_->rowRemoved(viewRow);
    return removed;
}

TableEdit SubtitleTable::insertRows(table_edit::InsertRows&& edit) {
    const int at = std::clamp(edit.stored, 0, rowCount());
    const int count = static_cast<int>(edit.lines.size());
    for (int i = 0; i < count; ++i)
        insertAt(at + i, std::move(edit.lines[static_cast<size_t>(i)]));
    return table_edit::RemoveRows{at, count};
}

TableEdit SubtitleTable::removeRows(const table_edit::RemoveRows& edit) {
    const int first = std::max(edit.stored, 0);
    const int end = std::min(edit.stored + std::max(edit.count, 0), rowCount());
    table_edit::InsertRows inverse{first, {}};
    if (first >= end)
        return inverse;
    inverse.lines.resize(static_cast<size_t>(end - first));
    for (int stored = end - 1; stored >= first; --stored)
        inverse.lines[static_cast<size_t>(stored - first)] = removeAt(stored);
    return inverse;
}

TableEdit SubtitleTable::moveRows(const table_edit::MoveRows& edit) {
    const int n = rowCount();
    const int count = std::clamp(edit.count, 0, n);
    const int from = std::clamp(edit.from, 0, n - count);
    const int to = std::clamp(edit.to, 0, n - count);
    if (count == 0 || from == to)
        return table_edit::MoveRows{to, count, from};
    auto storedAfter = [from, count, to](int stored) {
        if (stored >= from && stored < from + count)
            return to + (stored - from);
        const int other = stored < from ? stored : stored - count;
        return other < to ? other : other + count;
    };
    reorder(
        [&] {
            auto& rows = content_.rows;
            if (to < from)
                std::rotate(rows.begin() + to, rows.begin() + from, rows.begin() + from + count);
            else
                std::rotate(rows.begin() + from, rows.begin() + from + count, rows.begin() + to + count);
        },
        -1, storedAfter);
    return table_edit::MoveRows{to, count, from};
}

TableEdit SubtitleTable::shiftRows(table_edit::ShiftRows&& edit, const std::function<void()>& eachRow,
                                   std::exception_ptr* failure) {
    const int first = std::max(edit.first, 0);
    const int last = std::min(edit.last, rowCount() - 1);
    table_edit::ShiftRows inverse{first, first - 1, -edit.seconds, -edit.frames, {}};
    if (first > last)
        return inverse;
    std::exception_ptr error;
    auto exact = edit.exact.begin();
    // Each row is shifted in its place: no second table is made.
    auto shift = [&] {
        for (int stored = first; stored <= last; ++stored) {
            SubtitleLine& row = content_.rows[static_cast<size_t>(stored)];
            while (exact != edit.exact.end() && exact->first < stored)
                ++exact;
            SubtitleLine next;
            if (exact != edit.exact.end() && exact->first == stored) {
                next = std::move(exact->second);
            } else {
                try {
                    next = ShiftedLine(row, content_.tableFormat, edit.seconds, edit.frames);
                } catch (...) {
                    error = std::current_exception();
                    return;
                }
            }
            // Only rows the reverse shift would not give back exactly are kept whole.
            bool reversible = false;
            try {
                reversible = ShiftedLine(next, content_.tableFormat, -edit.seconds, -edit.frames) == row;
            } catch (const Error&) {
            }
            if (!reversible)
                inverse.exact.emplace_back(stored, row);
            row = std::move(next);
            inverse.last = stored;
            if (eachRow)
                eachRow();
        }
    };
    if (content_.sort)
        reorder(shift);
    else
        shift();
    if (inverse.last >= first) {
        int firstView = rowCount();
        int lastView = -1;
        for (int stored = first; stored <= inverse.last; ++stored) {
            const int v = viewIndexOfStored(stored);
            firstView = std::min(firstView, v);
            lastView = std::max(lastView, v);
        }
        notifyChanged(firstView, lastView);
    }
    if (error) {
        if (!failure)
            std::rethrow_exception(error);
        *failure = error;
    }
    return inverse;
}

TableEdit SubtitleTable::replaceAll(table_edit::ReplaceAll&& edit) {
    if (observer_)
        observer_->contentAboutToBeReplaced();
    table_edit::ReplaceAll inverse{std::exchange(content_, std::move(edit.content)), std::nullopt};
    rebuildView();
    if (observer_)
        observer_->contentReplaced();
    return inverse;
}

// ---------------------------------------------------------------------------------------------------

namespace {

// A text's characters count where nothing else holds them: shared ones belong to the table or to
// another step as well.
qint64 OwnTextBytes(const QString& text) {
    return text.isDetached() ? text.capacity() * qint64(sizeof(QChar)) : 0;
}

qint64 LineBytes(const SubtitleLine& line) {
    return qint64(sizeof(SubtitleLine)) + OwnTextBytes(line.text);
}

} // namespace

bool IsEmptyTableEdit(const TableEdit& edit) {
    using namespace table_edit;
    if (const auto* set = std::get_if<SetRows>(&edit))
        return set->rows.empty();
    if (const auto* insert = std::get_if<InsertRows>(&edit))
        return insert->lines.empty();
    if (const auto* remove = std::get_if<RemoveRows>(&edit))
        return remove->count <= 0;
    if (const auto* move = std::get_if<MoveRows>(&edit))
        return move->count <= 0 || move->from == move->to;
    if (const auto* shift = std::get_if<ShiftRows>(&edit))
        return shift->last < shift->first;
    return false;
}

qint64 TableEditBytes(const TableEdit& edit) {
    using namespace table_edit;
    qint64 bytes = 0;
    if (const auto* set = std::get_if<SetRows>(&edit)) {
        for (const auto& [stored, line] : set->rows)
            bytes += LineBytes(line);
    } else if (const auto* insert = std::get_if<InsertRows>(&edit)) {
        for (const SubtitleLine& line : insert->lines)
            bytes += LineBytes(line);
    } else if (const auto* shift = std::get_if<ShiftRows>(&edit)) {
        for (const auto& [stored, line] : shift->exact)
            bytes += LineBytes(line);
    } else if (const auto* all = std::get_if<ReplaceAll>(&edit)) {
        const SubtitleTableContent& c = all->content;
        bytes += qint64(c.rows.capacity()) * qint64(sizeof(SubtitleLine));
        for (const SubtitleLine& line : c.rows)
            bytes += OwnTextBytes(line.text);
        bytes += c.lineBuffer.size() * qint64(sizeof(QString));
        for (const QString& line : c.lineBuffer)
            bytes += OwnTextBytes(line);
    }
    return bytes;
}

} // namespace vantrel
