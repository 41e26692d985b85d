/*
 * A table view with drawing and mouse behaviour of its own. A delegate applies per-column font,
 * colour and alignment, and a narrow vertical header marks the current row and the other selected
 * rows. The wheel moves the current row one row per notch instead of scrolling. A middle click
 * starts automatic scrolling: a timer moves the current row up or down, faster the farther the
 * mouse is from where the click was, and any press, a hide or destruction stops it. Cell hints are
 * word-wrapped tool tips, and a double click on a title border fits the column with a sampled
 * width measure.
 */
#include "ui/common/dravik_db_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vantrel {
namespace {

// Pixels of vertical mouse travel around the middle-click point that keep the scrolling still.
constexpr int kAutoScrollDeadZone = 20;
// Milliseconds between row steps at the edge of the dead zone, the slowest rate.
constexpr int kAutoScrollSlowest = 300;
constexpr int kIndicatorWidth = 14;

// The characters after which WrapHintText may end a line; the break character stays on the line it
// ends.
bool isHintBreak(QChar c) {
    return c == u' ' || c == u',' || c == u'.' || c == u':';
}

// Draws the cells of a column with the grid's per-column font, colour and alignment.
class ColumnStyleDelegate : public QStyledItemDelegate {
public:
    explicit ColumnStyleDelegate(TDravikDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    // Each style member is optional, so a column overrides only what its style sets and keeps the
    // view's default for the rest.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const TDravikDBGrid::ColumnStyle style = grid_->columnStyle(index.column());
        if (style.font)
            option->font = *style.font;
        if (style.colour)
            option->palette.setColor(QPalette::Text, *style.colour);
        if (style.alignment)
            option->displayAlignment = *style.alignment;
    }

private:
    TDravikDBGrid* grid_;
};

// The row indicator: a triangle at the current row, a dot at other selected rows.
class IndicatorHeader : public QHeaderView {
public:
    explicit IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
        setHighlightSections(false);
    }
    QSize sizeHint() const override { return {kIndicatorWidth, QHeaderView::sizeHint().height()}; }

protected:
    // Paints the button face with a right and bottom rule, then a right-pointing 6×8 triangle for
    // the current row or a 5-pixel dot for another selected row.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        painter->save();
        painter->fillRect(rect, palette().button());
        painter->setPen(palette().mid().color());
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        // The header is created with the grid as its parent, so the parent widget is the view
        // whose selection it shows.
        const auto* view = static_cast<const QAbstractItemView*>(parentWidget());
        const QItemSelectionModel* selection = view->selectionModel();
        const bool current = view->currentIndex().isValid() && view->currentIndex().row() == logicalIndex;
        const bool selected =
            selection && view->model() && selection->isRowSelected(logicalIndex, view->rootIndex());
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().buttonText());
        const QPointF centre = QRectF(rect).center();
        if (current) {
            QPainterPath arrow;
            arrow.moveTo(centre.x() - 3, centre.y() - 4);
            arrow.lineTo(centre.x() + 3, centre.y());
            arrow.lineTo(centre.x() - 3, centre.y() + 4);
            arrow.closeSubpath();
            painter->drawPath(arrow);
        } else if (selected) {
            painter->drawEllipse(centre, 2.5, 2.5);
        }
        painter->restore();
    }
};

// A 28-pixel round mark with an up and a down triangle; the triangle of the active direction is
// black and the other grey, and in the Still mode both are grey.
QPixmap scrollMark(TDravikDBGrid::AutoScroll mode) {
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1, 1, 26, 26));
    p.setBrush(Qt::black);
    auto triangle = [&](bool up, bool strong) {
        QPainterPath path;
        const qreal y = up ? 9 : 19;
        const qreal tip = up ? 4 : 24;
        path.moveTo(9, y);
        path.lineTo(14, tip);
        path.lineTo(19, y);
        path.closeSubpath();
        p.setBrush(strong ? Qt::black : Qt::gray);
        p.drawPath(path);
    };
    triangle(true, mode == TDravikDBGrid::AutoScroll::Up);
    triangle(false, mode == TDravikDBGrid::AutoScroll::Down);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(14, 14), 2, 2);
    return pixmap;
}

QCursor scrollCursor(TDravikDBGrid::AutoScroll mode) {
    switch (mode) {
    case TDravikDBGrid::AutoScroll::Up:
        return QCursor(Qt::UpArrowCursor);
    case TDravikDBGrid::AutoScroll::Down:
        return QCursor(scrollMark(mode), 14, 24);
    default:
        return QCursor(Qt::SizeVerCursor);
    }
}

} // namespace

// Breaks a hint into lines of at least width characters, each extended to the next space, comma,
// full stop or colon. With width 10, "alpha beta gamma" gives "alpha beta " then "gamma". A space
// after a break is dropped from the next line. Text shorter than width comes back unchanged.
QString WrapHintText(const QString& text, int width) {
    const int n = static_cast<int>(text.size());
    if (n < width)
        return text;
    QString result;
    int pos = 0;
    while (pos < n) {
        // The line must reach at least width characters, or the end of the text, before a break is
        // looked for.
        int end = std::min(n, pos + width) - 1; // the last character the line must hold
        while (end < n - 1 && !isHintBreak(text[end]))
            ++end;
        result += text.mid(pos, end - pos + 1);
        pos = end + 1;
        if (pos < n && text[pos] == u' ')
            ++pos;
        // A newline is added only when at least two characters remain, so a single leftover
        // character stays on the line before it.
        if (n - pos >= 2)
            result += u'\n';
    }
    return result;
}

TDravikDBGrid::TDravikDBGrid(QWidget* parent) : QTableView(parent) {
    setVerticalHeader(new IndicatorHeader(this));
    setItemDelegate(new ColumnStyleDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setMinimumSectionSize(10);
    // Row height follows the font, with 6 pixels of room for the cell padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    // A double click on a title border fits that column by our own rule.
    disconnect(horizontalHeader(), SIGNAL(sectionHandleDoubleClicked(int)), this,
               SLOT(resizeColumnToContents(int)));
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, &TDravikDBGrid::FitColumn);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit hScroll(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit vScroll(); });

    autoScrollTimer_.setSingleShot(true);
    connect(&autoScrollTimer_, &QTimer::timeout, this, &TDravikDBGrid::autoScrollStep);

    hintColour_ = QToolTip::palette().color(QPalette::ToolTipBase);
    QPalette pal = palette();
    // The inactive highlight copies the active one, so the selected rows keep their colour when
    // the grid loses focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    pal.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);
    setPalette(pal);
    QFont titleFont = horizontalHeader()->font();
    titleFont.setBold(true);
    horizontalHeader()->setFont(titleFont);
}

// Stopping here restores the viewport's mouse tracking and deletes the mark label.
TDravikDBGrid::~TDravikDBGrid() {
    stopAutoScroll();
}

QColor TDravikDBGrid::suHighlightColor() const {
    return palette().color(QPalette::Active, QPalette::Highlight);
}

void TDravikDBGrid::setSuHighlightColor(const QColor& colour) {
    setPaletteColour(QPalette::Highlight, colour);
}

QColor TDravikDBGrid::suHighlightTextColor() const {
    return palette().color(QPalette::Active, QPalette::HighlightedText);
}

void TDravikDBGrid::setSuHighlightTextColor(const QColor& colour) {
    setPaletteColour(QPalette::HighlightedText, colour);
}

// Both the active and inactive groups get the colour, in keeping with the constructor's rule that
// the highlight does not change with focus.
void TDravikDBGrid::setPaletteColour(QPalette::ColorRole role, const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::Active, role, colour);
    pal.setColor(QPalette::Inactive, role, colour);
    setPalette(pal);
}

void TDravikDBGrid::setSuWidthHintWindow(int width) {
    // Widths under 10 characters beep and are raised to 10.
    if (width < 10) {
        QApplication::beep();
        width = 10;
    }
    hintWidth_ = width;
}

void TDravikDBGrid::setColumnStyle(int column, const ColumnStyle& style) {
    columnStyles_.insert(column, style);
    viewport()->update();
}

void TDravikDBGrid::clearColumnStyles() {
    columnStyles_.clear();
    viewport()->update();
}

int TDravikDBGrid::widestTextWidth(int column) const {
    const QAbstractItemModel* m = model();
    if (!m || column < 0 || column >= m->columnCount())
        return 0;
    const ColumnStyle style = columnStyles_.value(column);
    // The column's own font is used when its style sets one, since that is what the delegate draws
    // with.
    const QFontMetrics fm(style.font.value_or(font()));
    // Summed character advances find the few widest texts; only those are measured as a whole.
    QHash<char16_t, int> advance;
    const int rows = m->rowCount();
    std::vector<int> estimate(static_cast<size_t>(rows));
    int widest = 0;
    for (int r = 0; r < rows; ++r) {
        const QString text = m->data(m->index(r, column), Qt::DisplayRole).toString();
        int sum = 0;
        for (QChar c : text) {
            auto it = advance.find(c.unicode());
            if (it == advance.end())
                it = advance.insert(c.unicode(), fm.horizontalAdvance(c));
            sum += *it;
        }
        estimate[static_cast<size_t>(r)] = sum;
        widest = std::max(widest, sum);
    }
    // Only rows whose estimate lies within an eighth (plus 4 pixels) of the widest are measured
    // exactly. With widest 400, rows of 346 and up are measured. Per-character sums ignore kerning
    // and shaping, and this margin covers the difference.
    const int threshold = widest - widest / 8 - 4;
    int w = 0;
    for (int r = 0; r < rows; ++r) {
        if (estimate[static_cast<size_t>(r)] < threshold)
            continue;
        w = std::max(w, fm.horizontalAdvance(m->data(m->index(r, column), Qt::DisplayRole).toString()));
    }
    return w;
}

int TDravikDBGrid::fittedWidth(int column) const {
    const QAbstractItemModel* m = model();
    // Ten pixels of padding on top of the text, which counts as at least 10 wide.
    int w = std::max(10, widestTextWidth(column)) + 10;
    QString title;
    if (m)
        title = m->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    QFont titleFont = horizontalHeader()->font();
    titleFont.setBold(true);
    // When the bold title is narrower than the fitted width, the width is capped at the grid's
    // width less 40. Text 300 wide in a 200-pixel grid gives 310, capped to 160. A title as wide
    // as the text or wider leaves the width uncapped.
    if (QFontMetrics(titleFont).horizontalAdvance(title) < w)
        w = std::min(w, width() - 40);
    return w;
}

void TDravikDBGrid::FitColumn(int column) {
    setColumnWidth(column, fittedWidth(column));
    emit colTitleDblClick(column);
}

int TDravikDBGrid::currentRow() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void TDravikDBGrid::selectRow(int row) {
    const QAbstractItemModel* m = model();
    if (!m || row < 0 || row >= m->rowCount())
        return;
    // Keeps the cursor's column unless it is hidden; otherwise takes the first visible column, or
    // the last column when all are hidden.
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || isColumnHidden(column)) {
        column = 0;
        while (column < m->columnCount() - 1 && isColumnHidden(column))
            ++column;
    }
    const QModelIndex index = m->index(row, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void TDravikDBGrid::wheelEvent(QWheelEvent* event) {
    // The event is always consumed, so the view never scrolls by the wheel itself, even with an
    // empty model or while auto-scrolling.
    event->accept();
    const QAbstractItemModel* m = model();
    if (!m || m->rowCount() == 0 || autoScroll_ != AutoScroll::Off)
        return;
    // Deltas are summed, and each full 120 (one notch) moves one row; the rest waits for the next
    // event, so two 60-unit events from a fine wheel make one step. A negative delta moves down.
    wheelRemainder_ += event->angleDelta().y();
    while (std::abs(wheelRemainder_) >= 120) {
        const bool down = wheelRemainder_ < 0;
        wheelRemainder_ += down ? 120 : -120;
        // Clamping keeps the first and last rows; the signal is emitted even when the row did not
        // change.
        const int row = std::clamp(currentRow() + (down ? 1 : -1), 0, m->rowCount() - 1);
        selectRow(row);
        if (down)
            emit mouseWheelDown();
        else
            emit mouseWheelUp();
    }
}

void TDravikDBGrid::mousePressEvent(QMouseEvent* event) {
    if (autoScroll_ != AutoScroll::Off) {
        stopAutoScroll(); // any press ends the automatic scrolling
        event->accept();
        return;
    }
    // The middle button starts auto-scrolling only while the viewport shows the plain arrow, not
    // some other cursor another handler has set.
    if (event->button() == Qt::MiddleButton && viewport()->cursor().shape() == Qt::ArrowCursor) {
        startAutoScroll(event->position().toPoint());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TDravikDBGrid::mouseMoveEvent(QMouseEvent* event) {
    if (autoScroll_ == AutoScroll::Off) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    const int dy = event->position().toPoint().y() - autoScrollOrigin_.y();
    const AutoScroll mode = dy < -kAutoScrollDeadZone  ? AutoScroll::Up
                            : dy > kAutoScrollDeadZone ? AutoScroll::Down
                                                       : AutoScroll::Still;
    // The pause is refreshed on every move, but the timer is restarted only on a change of mode.
    // The running timer picks up the new pause at its next step.
    autoScrollPause_ = autoScrollPause(dy);
    if (mode != autoScroll_) {
        autoScroll_ = mode;
        viewport()->setCursor(scrollCursor(mode));
        if (autoScrollMark_)
            autoScrollMark_->setPixmap(scrollMark(mode));
        autoScrollTimer_.start(mode == AutoScroll::Still ? 50 : autoScrollPause_);
    }
    event->accept();
}

void TDravikDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit cellDoubleClicked(index.column(), index.row());
    QTableView::mouseDoubleClickEvent(event);
}

// Pause falls 3 ms per pixel beyond the dead zone: dy = 50 gives 300 − 30 × 3 = 210 ms, and from
// 120 pixels on it is 0.
int TDravikDBGrid::autoScrollPause(int dy) {
    const int beyond = std::abs(dy) - kAutoScrollDeadZone;
    if (beyond <= 0)
        return kAutoScrollSlowest;
    return std::clamp(kAutoScrollSlowest - beyond * 3, 0, kAutoScrollSlowest);
}

void TDravikDBGrid::startAutoScroll(const QPoint& at) {
    QToolTip::hideText();
    autoScroll_ = AutoScroll::Still;
    autoScrollOrigin_ = at;
    autoScrollPause_ = kAutoScrollSlowest;
    // Tracking is switched on so that moves arrive without a button held; the previous setting is
    // restored by stopAutoScroll.
    trackingBefore_ = viewport()->hasMouseTracking();
    viewport()->setMouseTracking(true);
    viewport()->setCursor(scrollCursor(autoScroll_));
    auto* mark = new QLabel(viewport());
    mark->setObjectName(QStringLiteral("autoScrollMark"));
    // The mark lets clicks through, so the press that stops the scrolling reaches the grid.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->setPixmap(scrollMark(autoScroll_));
    mark->resize(28, 28);
    mark->move(at - QPoint(14, 14));
    mark->show();
    autoScrollMark_ = mark;
    // Timer 0 runs the first step at once; from then on each step re-arms the single-shot timer
    // itself.
    autoScrollTimer_.start(0);
}

void TDravikDBGrid::stopAutoScroll() {
    if (autoScroll_ == AutoScroll::Off)
        return;
    autoScroll_ = AutoScroll::Off;
    autoScrollTimer_.stop();
    viewport()->unsetCursor();
    viewport()->setMouseTracking(trackingBefore_);
    // The mark is held in a QPointer, so it reads as null once deleted and the later checks skip
    // it.
    delete autoScrollMark_.data();
}

void TDravikDBGrid::autoScrollStep() {
    const QAbstractItemModel* m = model();
    if (autoScroll_ == AutoScroll::Off || !m)
        return;
    if (m->rowCount() > 0 && (autoScroll_ == AutoScroll::Up || autoScroll_ == AutoScroll::Down)) {
        const int step = autoScroll_ == AutoScroll::Up ? -1 : 1;
        const int row = std::clamp(currentRow() + step, 0, m->rowCount() - 1);
        if (row != currentRow())
            selectRow(row);
    }
    // Keeps the mark above any other child of the viewport made while scrolling.
    if (autoScrollMark_)
        autoScrollMark_->raise();
    // In Still mode the timer keeps ticking every 50 ms, so a move out of the dead zone takes
    // effect within that time.
    autoScrollTimer_.start(autoScroll_ == AutoScroll::Still ? 50 : autoScrollPause_);
}

QString TDravikDBGrid::cellHint(const QModelIndex& index) const {
    return hintAdd_ + WrapHintText(index.data(Qt::DisplayRole).toString(), hintWidth_);
}

bool TDravikDBGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && showHints_) {
        auto* help = static_cast<QHelpEvent*>(event);
        // No hint appears while auto-scrolling or while Shift, Alt or Control is held; the event
        // is still consumed.
        if (autoScroll_ != AutoScroll::Off || (QApplication::keyboardModifiers() &
                                               (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))) {
            event->accept();
            return true;
        }
        const QModelIndex index = indexAt(help->pos());
        if (!index.isValid()) {
            QToolTip::hideText();
            // Over empty space the open tip is hidden and the event is marked ignored, but it is
            // not passed to QTableView.
            event->ignore();
            return true;
        }
        QPalette tipPalette = QToolTip::palette();
        tipPalette.setColor(QPalette::ToolTipBase, hintColour_);
        // QToolTip's palette is shared by every tool tip of the application, so it is set again
        // before each hint.
        QToolTip::setPalette(tipPalette);
        if (model())
            hintFieldValue_ = model()->index(index.row(), fieldIndex_).data(Qt::EditRole);
        hintCell_ = index;
        // Giving the cell's rectangle hides the tip once the mouse leaves that cell.
        QToolTip::showText(help->globalPos(), cellHint(index), viewport(), visualRect(index));
        return true;
    }
    return QTableView::viewportEvent(event);
}

void TDravikDBGrid::hideEvent(QHideEvent* event) {
    // A hidden grid receives no press to end auto-scrolling, so it stops here.
    stopAutoScroll();
    QTableView::hideEvent(event);
}

} // namespace vantrel
