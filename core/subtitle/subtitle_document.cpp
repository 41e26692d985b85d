#include "core/subtitle/subtitle_document.h"

#include "core/platform/safe_file.h"
#include "core/subtitle/subtitle_detect.h"
#include "core/subtitle/subtitle_model.h"
#include "core/subtitle/subtitle_timing.h"
#include "core/util/error.h"

#include <QFile>

#include <algorithm>
#include <exception>

namespace vantrel {

SubtitleDocument::SubtitleDocument(QObject* parent)
    : QObject(parent), model_(new SubtitleTableModel(*this)), table_(this) {}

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
    table_.setLineBuffer(std::move(content.lines));
}

void SubtitleDocument::setFormat(SubtitleFormat format) {
    if (format == SubtitleFormat::Unknown)
        setFormatAndNotation(format, table_.notation());
    else
        setFormatAndNotation(format, NotationOfFormat(format));
}

void SubtitleDocument::setFormatAndNotation(SubtitleFormat format, TimingNotation notation) {
    if (format != table_.format() || notation != table_.notation())
        edit(table_edit::SetFormat{format, notation});
}

SubtitleFormat SubtitleDocument::detectFormat() {
    TimingNotation notation = TimingNotation::Unknown;
    const SubtitleFormat format = DetectSubtitleFormat(table_.lineBuffer(), &notation);
    setFormatAndNotation(format, notation);
    return format;
}

// --- the table's notifications -----------------------------------------------------------------------

void SubtitleDocument::beginBatch() {
    if (batchDepth_++ == 0)
        model_->beginResetModel();
}

void SubtitleDocument::endBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0)
        model_->endResetModel();
}

void SubtitleDocument::rowAboutToBeInserted(int view) {
    if (batchDepth_ == 0)
        model_->beginInsertRows({}, view, view);
}

void SubtitleDocument::rowInserted(int view) {
    if (session_.currentRow >= view)
        ++session_.currentRow;
    if (batchDepth_ == 0)
        model_->endInsertRows();
}

void SubtitleDocument::rowAboutToBeRemoved(int view) {
    if (batchDepth_ == 0)
        model_->beginRemoveRows({}, view, view);
}

void SubtitleDocument::rowRemoved(int view) {
    // The cursor on the removed row stays at its place: on the row after it, or the new last row.
    if (session_.currentRow > view || session_.currentRow >= rowCount())
        --session_.currentRow;
    if (batchDepth_ == 0)
        model_->endRemoveRows();
}

void SubtitleDocument::rowsChanged(int firstView, int lastView) {
    if (batchDepth_ > 0 || firstView < 0 || lastView < firstView)
        return;
    const int lastColumn = model_->columnCount() - 1;
    if (lastColumn < 0)
        return;
    emit model_->dataChanged(model_->index(firstView, 0), model_->index(lastView, lastColumn));
}

void SubtitleDocument::orderAboutToChange() {
    currentStoredBefore_ = storedIndex(session_.currentRow);
    persistentBefore_.clear();
    persistentStored_.clear();
    if (batchDepth_ > 0)
        return;
    emit model_->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    persistentBefore_ = model_->persistentIndexList();
    persistentStored_.reserve(static_cast<size_t>(persistentBefore_.size()));
    for (const QModelIndex& index : std::as_const(persistentBefore_))
        persistentStored_.push_back(storedIndex(index.row()));
}

void SubtitleDocument::orderChanged(const std::function<int(int)>& storedAfter) {
    auto viewAfter = [&](int stored) {
        return stored < 0 ? -1 : viewIndexOfStored(storedAfter(stored));
    };
    if (batchDepth_ == 0) {
        QModelIndexList after;
        after.reserve(persistentBefore_.size());
        for (qsizetype i = 0; i < persistentBefore_.size(); ++i) {
            const int row = viewAfter(persistentStored_[static_cast<size_t>(i)]);
            after.append(row < 0 ? QModelIndex() : model_->index(row, persistentBefore_[i].column()));
        }
        model_->changePersistentIndexList(persistentBefore_, after);
        persistentBefore_.clear();
        persistentStored_.clear();
        emit model_->layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    updateCurrent(viewAfter(currentStoredBefore_));
}

void SubtitleDocument::contentAboutToBeReplaced() {
    currentStoredBefore_ = storedIndex(session_.currentRow);
    if (batchDepth_ == 0)
        model_->beginResetModel();
}

void SubtitleDocument::contentReplaced() {
    if (batchDepth_ == 0)
        model_->endResetModel();
    // The cursor keeps its row where there is one, else the first row.
    int current = viewIndexOfStored(currentStoredBefore_);
    if (current < 0 && rowCount() > 0)
        current = 0;
    session_.currentRow = current;
    emit currentRowChanged(current);
}

void SubtitleDocument::updateCurrent(int viewRow) {
    if (viewRow == session_.currentRow)
        return;
    session_.currentRow = viewRow;
    emit currentRowChanged(viewRow);
}

// --- edits and recording ---------------------------------------------------------------------------

TableEdit SubtitleDocument::applyEdit(TableEdit change, const std::function<void()>& eachRow) {
    const SubtitleFormat format = table_.format();
    const TimingNotation notation = table_.notation();
    const bool hadTable = table_.hasTable();
    const SubtitleFormat tableFormat = table_.tableFormat();
    std::optional<QString> fps;
    if (auto* all = std::get_if<table_edit::ReplaceAll>(&change))
        fps = std::exchange(all->fpsText, std::nullopt);
    std::exception_ptr failure;
    TableEdit inverse = table_.apply(std::move(change), eachRow, &failure);
    if (auto* all = std::get_if<table_edit::ReplaceAll>(&inverse)) {
        // Both sides of a replayed step were made with the frame rate it carries; a new step's way back
        // takes the one in use.
        all->fpsText = replaying_ && fps ? *fps : session_.fpsText;
        // The frame rate goes back with a conversion only: it is what the frames were read and written with.
        const bool converts = hadTable != table_.hasTable() || tableFormat != table_.tableFormat();
        if (fps && converts && *fps != session_.fpsText) {
            session_.fpsText = *fps;
            emit fpsTextChanged(session_.fpsText);
        }
    }
    if (format != table_.format() || notation != table_.notation())
        emit formatChanged(table_.format(), table_.notation());
    if (failure) {
        // What was done before the failure is kept, and so is the way back.
        record(std::move(inverse));
        std::rethrow_exception(failure);
    }
    return inverse;
}

void SubtitleDocument::record(TableEdit inverse) {
    if (recordDepth_ > 0 && !replaying_ && !IsEmptyTableEdit(inverse))
        record_.edits_.push_back(std::move(inverse));
}

void SubtitleDocument::edit(TableEdit change, const std::function<void()>& eachRow) {
    record(applyEdit(std::move(change), eachRow));
}

TableEdit SubtitleDocument::apply(TableEdit change) {
    const int before = session_.currentRow;
    TableEdit inverse = applyEdit(std::move(change));
    record(inverse);
    if (session_.currentRow != before)
        emit currentRowChanged(session_.currentRow);
    return inverse;
}

void SubtitleDocument::beginRecording() {
    if (recordDepth_++ > 0)
        return;
    record_ = SubtitleChange();
    record_.currentBefore_ = storedIndex(session_.currentRow);
}

SubtitleChange SubtitleDocument::takeRecording() {
    if (recordDepth_ == 0)
        return {};
    if (--recordDepth_ > 0)
        return {};
    // Taken back latest first.
    std::reverse(record_.edits_.begin(), record_.edits_.end());
    record_.currentAfter_ = storedIndex(session_.currentRow);
    return std::exchange(record_, SubtitleChange());
}

void SubtitleDocument::flip(SubtitleChange& change) {
    const bool wasReplaying = std::exchange(replaying_, true);
    std::vector<TableEdit> back;
    back.reserve(change.edits_.size());
    try {
        for (TableEdit& e : change.edits_)
            back.push_back(applyEdit(std::move(e)));
    } catch (...) {
        replaying_ = wasReplaying;
        throw;
    }
    replaying_ = wasReplaying;
    std::reverse(back.begin(), back.end());
    change.edits_ = std::move(back);
    change.done_ = !change.done_;
}

void SubtitleDocument::undo(SubtitleChange& change) {
    if (!change.done_)
        return;
    flip(change);
    setCurrentRow(viewIndexOfStored(change.currentBefore_));
    if (change.setsChanged_)
        setChanged(true);
}

void SubtitleDocument::redo(SubtitleChange& change) {
    if (change.done_)
        return;
    flip(change);
    setCurrentRow(viewIndexOfStored(change.currentAfter_));
    if (change.setsChanged_)
        setChanged(true);
}

// --- the table -------------------------------------------------------------------------------------

SubtitleTableContent SubtitleDocument::contentWith(bool hasTable, SubtitleFormat tableFormat) const {
    SubtitleTableContent content;
    content.format = table_.format();
    content.notation = table_.notation();
    content.hasTable = hasTable;
    content.tableFormat = tableFormat;
    content.sort = hasTable ? std::optional<SubtitleSort>(SubtitleSort{}) : std::nullopt;
    content.lineBuffer = table_.lineBuffer();
    return content;
}

bool SubtitleDocument::buildLineTable(SubtitleFormat format) {
    if (format == SubtitleFormat::Unknown) {
        discardTable();
        return false;
    }
    session_.forgetTable();
    edit(table_edit::ReplaceAll{contentWith(true, format), std::nullopt});
    return true;
}

void SubtitleDocument::discardTable() {
    session_.forgetTable();
    if (table_.hasTable() || rowCount() > 0)
        edit(table_edit::ReplaceAll{contentWith(false, SubtitleFormat::Unknown), std::nullopt});
    session_.currentRow = -1;
}

QString SubtitleDocument::displayStart(int viewRow) const {
    const SubtitleLine& l = line(viewRow);
    if (IsFrameFormat(tableFormat()))
        return l.framesDisplay();
    return l.timeDisplay(false);
}

QString SubtitleDocument::displayEnd(int viewRow) const {
    if (tableFormat() != SubtitleFormat::PowerDivX)
        return {};
    return line(viewRow).timeDisplay(true);
}

void SubtitleDocument::setCurrentRow(int viewRow) {
    updateCurrent(rowCount() == 0 ? -1 : std::clamp(viewRow, 0, rowCount() - 1));
}

const SubtitleLine* SubtitleDocument::currentLine() const {
    if (session_.currentRow < 0 || session_.currentRow >= rowCount())
        return nullptr;
    return &line(session_.currentRow);
}

bool SubtitleDocument::first() {
    if (rowCount() == 0)
        return false;
    setCurrentRow(0);
    return true;
}

bool SubtitleDocument::last() {
    if (rowCount() == 0)
        return false;
    setCurrentRow(rowCount() - 1);
    return true;
}

bool SubtitleDocument::next() {
    if (session_.currentRow < 0 || session_.currentRow >= rowCount() - 1)
        return false;
    setCurrentRow(session_.currentRow + 1);
    return true;
}

bool SubtitleDocument::previous() {
    if (session_.currentRow <= 0)
        return false;
    setCurrentRow(session_.currentRow - 1);
    return true;
}

QString SubtitleDocument::counterText() const {
    return QString::number(rowNumber()) + QStringLiteral(" / ") + QString::number(rowCount());
}

// --- row operations --------------------------------------------------------------------------------

void SubtitleDocument::appendRow(const SubtitleLine& line) {
    const int before = session_.currentRow;
    edit(table_edit::InsertRows{rowCount(), {line}});
    if (session_.currentRow < 0)
        session_.currentRow = 0;
    if (session_.currentRow != before)
        emit currentRowChanged(session_.currentRow);
}

void SubtitleDocument::appendRows(std::vector<SubtitleLine>&& lines) {
    SubtitleTableContent content = table_.content();
    if (content.rows.empty()) {
        content.rows = std::move(lines);
    } else {
        content.rows.reserve(content.rows.size() + lines.size());
        std::move(lines.begin(), lines.end(), std::back_inserter(content.rows));
    }
    edit(table_edit::ReplaceAll{std::move(content), std::nullopt});
}

int SubtitleDocument::insertStoredRow(int storedRow, const SubtitleLine& line) {
    const int before = session_.currentRow;
    const int at = std::clamp(storedRow, 0, rowCount());
    edit(table_edit::InsertRows{at, {line}});
    if (session_.currentRow != before)
        emit currentRowChanged(session_.currentRow);
    return viewIndexOfStored(at);
}

int SubtitleDocument::insertRowBeforeCurrent(const SubtitleLine& line) {
    const int at = session_.currentRow >= 0 ? storedIndex(session_.currentRow) : rowCount();
    edit(table_edit::InsertRows{at, {line}});
    const int v = viewIndexOfStored(at);
    session_.currentRow = v;
    emit currentRowChanged(v);
    return v;
}

void SubtitleDocument::writeStoredRows(std::vector<std::pair<int, SubtitleLine>>&& rows) {
    std::erase_if(rows, [this](const auto& row) { return row.first < 0 || row.first >= rowCount(); });
    if (!rows.empty())
        edit(table_edit::SetRows{std::move(rows)});
}

void SubtitleDocument::setLine(int viewRow, const SubtitleLine& newLine) {
    if (viewRow < 0 || viewRow >= rowCount())
        return;
    std::vector<std::pair<int, SubtitleLine>> rows;
    rows.emplace_back(storedIndex(viewRow), newLine);
    writeStoredRows(std::move(rows));
}

void SubtitleDocument::setLines(int firstViewRow, std::vector<SubtitleLine>&& lines) {
    if (firstViewRow < 0 || firstViewRow >= rowCount())
        return;
    const int count = std::min(static_cast<int>(lines.size()), rowCount() - firstViewRow);
    std::vector<std::pair<int, SubtitleLine>> rows;
    rows.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        rows.emplace_back(storedIndex(firstViewRow + i), std::move(lines[static_cast<size_t>(i)]));
    writeStoredRows(std::move(rows));
}

void SubtitleDocument::setStoredLines(std::vector<std::pair<int, SubtitleLine>>&& lines) {
    writeStoredRows(std::move(lines));
}

void SubtitleDocument::setCurrentLine(const SubtitleLine& line) {
    setLine(session_.currentRow, line);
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
    writeStoredRows(std::move(rows));
}

void SubtitleDocument::shiftStoredRows(int firstStored, int lastStored, int seconds, int64_t frames,
                                       const std::function<void()>& eachRow) {
    lastStored = std::min(lastStored, rowCount() - 1);
    if (firstStored < 0 || firstStored > lastStored)
        return;
    edit(table_edit::ShiftRows{firstStored, lastStored, seconds, frames, {}}, eachRow);
}

std::vector<SubtitleLine> SubtitleDocument::takeRowsInViewOrder() {
    SubtitleTableContent empty = table_.content();
    empty.rows = {};
    std::vector<int> view = table_.viewOrder();
    TableEdit inverse = applyEdit(table_edit::ReplaceAll{std::move(empty), std::nullopt});
    updateCurrent(-1);
    std::vector<SubtitleLine>& old = std::get<table_edit::ReplaceAll>(inverse).content.rows;
    if (recordDepth_ > 0 && !replaying_) {
        // The recorded inverse keeps the rows; the ones handed out share their texts with it.
        std::vector<SubtitleLine> out;
        out.reserve(view.size());
        for (int stored : view)
            out.push_back(old[static_cast<size_t>(stored)]);
        record(std::move(inverse));
        return out;
    }
    // The rows are put into view order in place, cycle by cycle (a second array would double the
    // table's memory for a moment); view marks the positions done.
    for (size_t start = 0; start < view.size(); ++start) {
        if (view[start] < 0 || static_cast<size_t>(view[start]) == start)
            continue;
        SubtitleLine held = std::move(old[start]);
        size_t at = start;
        for (;;) {
            const auto from = static_cast<size_t>(view[at]);
            view[at] = -1;
            if (from == start) {
                old[at] = std::move(held);
                break;
            }
            old[at] = std::move(old[from]);
            at = from;
        }
    }
    return std::move(old);
}

void SubtitleDocument::deleteRow(int viewRow) {
    if (viewRow < 0 || viewRow >= rowCount())
        return;
    const int before = session_.currentRow;
    edit(table_edit::RemoveRows{storedIndex(viewRow), 1});
    if (session_.currentRow != before || before == viewRow)
        emit currentRowChanged(session_.currentRow);
}

void SubtitleDocument::deleteCurrentRow() {
    deleteRow(session_.currentRow);
}

// --- sort ------------------------------------------------------------------------------------------

void SubtitleDocument::setSort(const std::optional<SubtitleSort>& sort) {
    table_.setSort(sort);
}

std::optional<SubtitleSort> SubtitleDocument::switchSortOff() {
    std::optional<SubtitleSort> was = sort();
    if (was)
        setSort(std::nullopt);
    return was;
}

void SubtitleDocument::restoreSort(const std::optional<SubtitleSort>& sort) {
    if (sort != this->sort())
        setSort(sort);
}

bool SubtitleDocument::sortByColumnTitle(int column) {
    if (!hasTable())
        return false;
    const std::vector<SubtitleColumn> cols = columns();
    if (column < 0 || column >= static_cast<int>(cols.size()))
        return false;
    std::optional<SubtitleSortKey> key;
    if (column == 0)
        key = SubtitleSortKey::Start;
    else if (tableFormat() == SubtitleFormat::PowerDivX &&
             cols[static_cast<size_t>(column)] == SubtitleColumn::EndHours)
        key = SubtitleSortKey::End;
    if (!key)
        return false; // the text column and the hidden component columns
    // The first click on a table sorts ascending by its column, also when that is the start the table was
    // built with; later clicks on the ascending column turn it descending by start.
    const std::optional<SubtitleSort> now = sort();
    if (session_.titleSorted && now && !now->descending && now->key == *key)
        setSort(SubtitleSort{SubtitleSortKey::Start, true});
    else
        setSort(SubtitleSort{*key, false});
    session_.titleSorted = true;
    return true;
}

void SubtitleDocument::returnToRememberedRow() {
    if (rowCount() == 0)
        setCurrentRow(-1);
    else
        setCurrentRow(std::clamp(session_.rememberedRow, 0, rowCount() - 1));
}

void SubtitleDocument::setChanged(bool changed) {
    if (changed && recordDepth_ > 0 && !replaying_)
        record_.setsChanged_ = true;
    if (changed_ == changed)
        return;
    changed_ = changed;
    emit changedFlagChanged(changed_);
}

// --- whole states ----------------------------------------------------------------------------------

SubtitleDocumentState SubtitleDocument::state() const {
    const SubtitleTableContent& c = table_.content();
    SubtitleDocumentState s;
    s.format = c.format;
    s.notation = c.notation;
    s.hasTable = c.hasTable;
    s.tableFormat = c.tableFormat;
    s.rows = c.rows;
    s.sort = c.sort;
    s.currentStoredRow = storedIndex(session_.currentRow);
    s.lineBuffer = c.lineBuffer;
    s.fpsText = session_.fpsText;
    s.changed = changed_;
    return s;
}

void SubtitleDocument::restoreState(const SubtitleDocumentState& s) {
    SubtitleTableContent content;
    content.format = s.format;
    content.notation = s.notation;
    content.hasTable = s.hasTable;
    content.tableFormat = s.tableFormat;
    content.rows = s.rows;
    content.sort = s.sort;
    content.lineBuffer = s.lineBuffer;
    edit(table_edit::ReplaceAll{std::move(content), s.fpsText});
    session_.lastFindRow = -1;
    int current = viewIndexOfStored(s.currentStoredRow);
    if (current < 0 && rowCount() > 0)
        current = 0;
    session_.currentRow = current;
    emit currentRowChanged(current);
    setChanged(s.changed);
}

// ---------------------------------------------------------------------------------------------------

qint64 SubtitleChange::memoryBytes() const {
    qint64 bytes = 0;
    for (const TableEdit& e : edits_)
        bytes += TableEditBytes(e);
    return bytes;
}

bool SubtitleChange::mergeWith(const SubtitleChange& later) {
    if (!done_ || !later.done_ || edits_.size() != 1 || later.edits_.size() != 1)
        return false;
    const auto* mine = std::get_if<table_edit::SetRows>(&edits_.front());
    const auto* theirs = std::get_if<table_edit::SetRows>(&later.edits_.front());
    if (!mine || !theirs || mine->rows.size() != 1 || theirs->rows.size() != 1 ||
        mine->rows.front().first != theirs->rows.front().first)
        return false;
    // The way back is the earlier one's: to the row as it stood before both.
    currentAfter_ = later.currentAfter_;
    setsChanged_ = setsChanged_ || later.setsChanged_;
    return true;
}

} // namespace vantrel
