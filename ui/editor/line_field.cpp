/*
 * A one-line text field painted by hand rather than by a line edit, built to stay quick on very
 * long texts. It keeps the text, a cursor and an anchor (the selection lies between them, in
 * either order) and first_, the first character shown; it lays out slices of the text, either the
 * shown part from first_ or a neighbourhood around a position, rather than the whole of it. Edits
 * other than setText go through replaceSelection, and most moves go through moveCursor; both end
 * by scrolling with ensureCursorVisible, announcing the cursor to accessibility and repainting.
 * Only a real change of the text emits textEdited. Keys the window would take as shortcuts are
 * claimed at ShortcutOverride, and a screen reader reads and edits the field through
 * LineFieldAccessible, whose factory is installed at the first construction.
 */
#include "ui/editor/line_field.h"

#include "ui/common/layout_apply.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLine>

#include <algorithm>

namespace vantrel {
namespace {

// A line edit's margins between its frame and its text.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;
// How far either side of the cursor the text is looked at to move it by a character or a word.
constexpr qsizetype kNeighbourhood = 256;

// The characters that break a line; insertable() drops them from the end of an insertion and turns
// the rest into '|'.
bool isBreak(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Control characters and breaks take the room of a space on screen, as in a line edit (a font has no
// glyph for them); the text keeps them.
void showControlsAsSpaces(QString& shown) {
    // Each character is replaced one for one, so a position in the shown slice is still its
    // position in the text less the slice's start. A tab is kept.
    for (QChar& c : shown) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == QChar::LineSeparator || u == QChar::ParagraphSeparator ||
            u == QChar::ObjectReplacementCharacter)
            c = u' ';
    }
}

// The accessibility factory, installed once by the constructor and defined at the end of the file.
QAccessibleInterface* AccessibleLineField(const QString& key, QObject* object);

} // namespace

// The x of a text position on the slice's single line; a position before the slice gives its left
// edge and one past it gives its end, because the position is clamped into the slice.
qreal TLineField::Slice::x(qsizetype position) const {
    const QTextLine line = layout->lineAt(0);
    if (!line.isValid())
        return 0;
    return line.cursorToX(static_cast<int>(std::clamp<qsizetype>(position - from, 0, to() - from)));
}

TLineField::TLineField(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Grows in width only; the height stays at the size hint.
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setBackgroundRole(QPalette::Base);
    setCursor(Qt::IBeamCursor);
    setProperty(kInputFieldProperty, true); // the colour layout's field colour
    // A function-local static is initialised once, so the factory is installed by the first field
    // made and never again.
    static const bool accessible = [] {
        QAccessible::installFactory(AccessibleLineField);
        return true;
    }();
    Q_UNUSED(accessible);
}

TLineField::~TLineField() = default;

// Makes a text fit one line: breaks at the end go, and each break inside becomes '|', with a CR LF
// pair counting as one. For "a\r\nb\n", end first drops the final LF; then the CR LF pair gives
// one '|', so the result is "a|b". An empty text comes back empty.
QString TLineField::insertable(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && isBreak(text[end - 1]))
        --end;
    // The usual case, with no break inside, returns the text (or its left part) without building a
    // copy.
    if (std::none_of(text.cbegin(), text.cbegin() + end, isBreak))
        return end == text.size() ? text : text.left(end);
    QString out;
    out.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        // Skipping the LF here leaves c as the CR, which still yields a single '|'.
        if (c == u'\r' && i + 1 < end && text[i + 1] == u'\n')
            ++i;
        out += isBreak(c) ? QChar(u'|') : c;
    }
    return out;
}

// Replaces the whole text without emitting textEdited; the cursor goes to the end with nothing
// selected, and the field scrolls so that the end shows. The text kept here is not filtered, so
// breaks in it are shown as spaces.
void TLineField::setText(const QString& text) {
    text_ = text;
    cursor_ = anchor_ = text_.size();
    first_ = 0;
    ensureCursorVisible();
    update();
}

// The position is clamped because moveCursor itself does not check its range.
void TLineField::setCursorPosition(qsizetype position) {
    moveCursor(std::clamp<qsizetype>(position, 0, text_.size()), false);
}

QString TLineField::selectedText() const {
    const qsizetype from = std::min(anchor_, cursor_);
    return text_.mid(from, std::max(anchor_, cursor_) - from);
}

void TLineField::selectAll() {
    setSelection(0, text_.size());
}

// The anchor goes to start and the cursor to start + length, so a negative length selects
// backwards, leaving the cursor at the left. Both ends are clamped into the text, and no signal is
// emitted.
void TLineField::setSelection(qsizetype start, qsizetype length) {
    const qsizetype size = text_.size();
    anchor_ = std::clamp<qsizetype>(start, 0, size);
    cursor_ = std::clamp<qsizetype>(start + length, 0, size);
    ensureCursorVisible();
    announceCursor();
    update();
}

void TLineField::deselect() {
    anchor_ = cursor_;
    update();
}

// Every insertion is filtered by insertable(), so typed, pasted or committed text never brings a
// break into the field.
void TLineField::insert(const QString& text) {
    replaceSelection(insertable(text));
}

void TLineField::cut() {
    if (!hasSelectedText())
        return;
    copy();
    replaceSelection(QString());
}

void TLineField::copy() const {
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText());
}

// An empty clipboard still deletes a selection; with neither, nothing happens and nothing is
// emitted.
void TLineField::paste() {
    const QString pasted = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    if (!pasted.isEmpty() || hasSelectedText())
        insert(pasted);
}

// Forwards by a whole character as the layout sees it, so a letter goes together with its accents,
// unlike backspace.
void TLineField::del() {
    if (hasSelectedText())
        replaceSelection(QString());
    else if (cursor_ < text_.size())
        removeRange(cursor_, nextPosition(cursor_, QTextLayout::SkipCharacters));
}

void TLineField::backspace() {
    if (hasSelectedText()) {
        replaceSelection(QString());
        return;
    }
    if (cursor_ == 0)
        return;
    // One code point back, as a line edit does: a base letter keeps its accents until they go one by one.
    qsizetype from = cursor_ - 1;
    // Both halves of a surrogate pair go together, so the text never keeps half a code point.
    if (from > 0 && text_[from].isLowSurrogate() && text_[from - 1].isHighSurrogate())
        --from;
    removeRange(from, cursor_);
}

// The range becomes the selection and is replaced by nothing, which leaves the cursor at from.
void TLineField::removeRange(qsizetype from, qsizetype to) {
    anchor_ = from;
    cursor_ = to;
    replaceSelection(QString());
}

// The one path through which the text changes after construction. The selection is replaced, and
// the cursor collapses to the end of the insertion even when nothing changed. For "abc" with
// anchor 1 and cursor 3, inserting "X" gives "aX" with the cursor at 2. textEdited comes last, so
// its handlers see the final text, cursor and scroll.
void TLineField::replaceSelection(const QString& insertion) {
    const qsizetype from = std::min(anchor_, cursor_);
    const qsizetype length = std::max(anchor_, cursor_) - from;
    // Retyping what is selected leaves the text as it was: nothing to post.
    const bool changes = QStringView(text_).sliced(from, length) != insertion;
    if (changes) {
        // The removed text is copied only when a screen reader listens, since only the
        // accessibility event needs it.
        const QString removed = QAccessible::isActive() ? text_.mid(from, length) : QString();
        text_.replace(from, length, insertion);
        if (QAccessible::isActive()) {
            QAccessibleTextUpdateEvent replaced(this, static_cast<int>(from), removed, insertion);
            QAccessible::updateAccessibility(&replaced);
        }
    }
    cursor_ = anchor_ = from + insertion.size();
    ensureCursorVisible();
    restartBlinking();
    announceCursor();
    update();
    if (changes)
        emit textEdited(text_);
}

// With select the anchor stays where it was, so the selection grows or shrinks from it. The
// position is not clamped: callers pass one within the text.
void TLineField::moveCursor(qsizetype position, bool select) {
    cursor_ = position;
    if (!select)
        anchor_ = position;
    ensureCursorVisible();
    restartBlinking();
    announceCursor();
    update();
}

// Posts a selection event while something is selected and a plain cursor event otherwise.
void TLineField::announceCursor() {
    if (!QAccessible::isActive())
        return;
    if (hasSelectedText()) {
        QAccessibleTextSelectionEvent selection(this, static_cast<int>(std::min(anchor_, cursor_)),
                                                static_cast<int>(std::max(anchor_, cursor_)));
        selection.setCursorPosition(static_cast<int>(cursor_));
        QAccessible::updateAccessibility(&selection);
    } else {
        QAccessibleTextCursorEvent moved(this, static_cast<int>(cursor_));
        QAccessible::updateAccessibility(&moved);
    }
}

// --- layout ----------------------------------------------------------------------------------------------

void TLineField::initStyleOption(QStyleOptionFrame* option) const {
    // The same sunken frame a line edit draws, and it feeds both painting and the size hints.
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

// The style's line-edit contents area, less the margins between the frame and the text; every x in
// the layout is measured from its left edge.
QRect TLineField::textRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, this)
        .adjusted(kHorizontalMargin, kVerticalMargin, -kHorizontalMargin, -kVerticalMargin);
}

// Enough characters to fill the field at a pixel a character, and never so many that laying them out
// costs more than a moment.
qsizetype TLineField::sliceLength() const {
    // For a field 300 pixels wide this gives 364; a field 100 wide gets the floor of 256, and one
    // 10000 wide gets the cap of 8192.
    return std::clamp<qsizetype>(textRect().width() + 64, 256, 8192);
}

// Returns a slice that owns its layout of one unwrapped line, in the widget's direction and font,
// covering the clamped range. The widget is given as the paint device, so widths match the ones
// used for painting; the const_cast is needed because the layout takes a non-const device.
TLineField::Slice TLineField::layOut(qsizetype from, qsizetype to) const {
    const qsizetype size = text_.size();
    from = std::clamp<qsizetype>(from, 0, size);
    to = std::clamp<qsizetype>(to, from, size);
    // A slice never parts a surrogate pair.
    if (from > 0 && from < size && text_[from].isLowSurrogate() && text_[from - 1].isHighSurrogate())
        --from;
    // The end is widened in the same way, so that the pair stays whole.
    if (to > 0 && to < size && text_[to].isLowSurrogate() && text_[to - 1].isHighSurrogate())
        ++to;
    QString shown = text_.mid(from, to - from);
    showControlsAsSpaces(shown);
    Slice slice;
    slice.from = from;
    slice.layout = std::make_unique<QTextLayout>(shown, font(), const_cast<TLineField*>(this));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(layoutDirection());
    slice.layout->setTextOption(option);
    slice.layout->beginLayout();
    slice.layout->createLine();
    slice.layout->endLayout();
    return slice;
}

// Enough text from first_ to fill the field, for painting, hit-testing and character rectangles.
TLineField::Slice TLineField::shownSlice() const {
    return layOut(first_, first_ + sliceLength());
}

// Lays out only kNeighbourhood characters on either side, so one step moves at most that far. Near
// the start the slice is clamped: for position 10 it starts at 0, and the layout is asked about
// index 10.
qsizetype TLineField::nextPosition(qsizetype position, QTextLayout::CursorMode mode) const {
    const Slice around = layOut(position - kNeighbourhood, position + kNeighbourhood);
    return around.from + around.layout->nextCursorPosition(static_cast<int>(position - around.from), mode);
}

qsizetype TLineField::previousPosition(qsizetype position, QTextLayout::CursorMode mode) const {
    const Slice around = layOut(position - kNeighbourhood, position + kNeighbourhood);
    return around.from +
           around.layout->previousCursorPosition(static_cast<int>(position - around.from), mode);
}

// The first character to show so that the text up to end just fits the field.
qsizetype TLineField::firstToShowEnding(qsizetype end) const {
    const qreal room = textRect().width() - 1;
    const Slice slice = layOut(end - sliceLength(), end);
    const qreal endX = slice.x(end);
    if (endX <= room)
        return slice.from;
    const QTextLine line = slice.layout->lineAt(0);
    qsizetype first = slice.from + line.xToCursor(endX - room, QTextLine::CursorBetweenCharacters);
    while (first < end && endX - slice.x(first) > room)
        first = slice.from + slice.layout->nextCursorPosition(static_cast<int>(first - slice.from));
    return first;
}

// Sets first_ so that the cursor shows. first_ is clamped first, because the text may have shrunk
// since the last call. A cursor left of the view becomes the first character shown; one past the
// right edge becomes the last. The check on the character count comes first, so no long range is
// laid out just to measure it.
void TLineField::ensureCursorVisible() {
    const qsizetype size = text_.size();
    const qreal room = textRect().width() - 1;
    first_ = std::min(first_, size);
    if (cursor_ < first_) {
        first_ = cursor_;
    } else if (cursor_ - first_ > sliceLength() || layOut(first_, cursor_).x(cursor_) > room) {
        first_ = firstToShowEnding(cursor_);
    }
    // No empty room on the right while the text's beginning is out of view.
    if (first_ > 0 && size - first_ <= sliceLength() && layOut(first_, size).x(size) < room)
        first_ = std::min(first_, firstToShowEnding(size));
}

// Turns an x in widget coordinates into a text position on the shown slice. A line with no valid
// layout gives the slice's start.
qsizetype TLineField::positionAt(int x) const {
    const QRect rect = textRect();
    const Slice slice = shownSlice();
    const QTextLine line = slice.layout->lineAt(0);
    if (!line.isValid())
        return slice.from;
    if (x > rect.right()) {
        // Past the right edge: one character beyond what shows, so that dragging there scrolls.
        const qsizetype last =
            slice.from + line.xToCursor(rect.width() - 1, QTextLine::CursorBetweenCharacters);
        return last < text_.size() ? nextPosition(last, QTextLayout::SkipCharacters) : last;
    }
    // Left of the text with the beginning scrolled away, one character before the view, so that a
    // drag scrolls left.
    if (x < rect.left() && first_ > 0)
        return previousPosition(first_, QTextLayout::SkipCharacters);
    // Inside the text, or left of it while the beginning shows, where the x is clamped to the
    // text's left edge.
    return slice.from + line.xToCursor(std::max(0, x - rect.x()), QTextLine::CursorBetweenCharacters);
}

// Used by accessibility. It gives an empty rectangle for a position outside the shown slice or one
// clipped off the text area. The min and abs keep the rectangle right when x1 lies left of x0 in
// right-to-left text, and its width is at least a pixel.
QRect TLineField::characterRect(qsizetype position) const {
    const Slice slice = shownSlice();
    if (position < slice.from || position >= slice.to())
        return {};
    const QRect rect = textRect();
    const qreal x0 = slice.x(position);
    const qreal x1 = slice.x(position + 1);
    const QRect character(rect.x() + qRound(std::min(x0, x1)), rect.y(),
                          std::max(1, qRound(std::abs(x1 - x0))), rect.height());
    return character.intersects(rect) ? character : QRect();
}

// --- painting and size
// --------------------------------------------------------------------------------------

void TLineField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect rect = textRect();
    painter.setClipRect(rect);
    const Slice slice = shownSlice();
    const QFontMetrics metrics(font());
    // The text is centred vertically: for a text area 20 high and a font 15 high, the line starts
    // 3 pixels down.
    const QPointF origin(rect.x(), rect.y() + (rect.height() - metrics.height() + 1) / 2);
    QList<QTextLayout::FormatRange> selections;
    // The selection is cut to the part the slice holds, since only that part is drawn.
    const qsizetype from = std::max(std::min(anchor_, cursor_), slice.from);
    const qsizetype to = std::min(std::max(anchor_, cursor_), slice.to());
    if (from < to) {
        QTextLayout::FormatRange selection;
        selection.start = static_cast<int>(from - slice.from);
        selection.length = static_cast<int>(to - from);
        selection.format.setBackground(panel.palette.brush(QPalette::Highlight));
        selection.format.setForeground(panel.palette.brush(QPalette::HighlightedText));
        selections << selection;
    }
    painter.setPen(panel.palette.color(QPalette::Text));
    slice.layout->draw(&painter, origin, selections, rect);
    // The cursor shows only with focus, in the visible half of a blink, and only when it lies
    // within the shown slice.
    if (hasFocus() && cursorOn_ && cursor_ >= slice.from && cursor_ <= slice.to())
        slice.layout->drawCursor(&painter, origin, static_cast<int>(cursor_ - slice.from),
                                 style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
}

// Room for seventeen 'x' characters and a line at least 14 pixels high, plus the margins, which
// the style grows by its frame.
QSize TLineField::sizeHint() const {
    ensurePolished();
    const QFontMetrics metrics(font());
    const int height = std::max(metrics.height(), 14) + 2 * kVerticalMargin;
    const int width = metrics.horizontalAdvance(u'x') * 17 + 2 * kHorizontalMargin;
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

// One character of the font's widest, and a line with at least the margins or the font's leading
// above it.
QSize TLineField::minimumSizeHint() const {
    ensurePolished();
    const QFontMetrics metrics(font());
    const int height = metrics.height() + std::max(2 * kVerticalMargin, metrics.leading());
    const int width = metrics.maxWidth() + 2 * kHorizontalMargin;
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

// A new width changes what fits, so first_ is worked out again.
void TLineField::resizeEvent(QResizeEvent* event) {
    ensureCursorVisible();
    QWidget::resizeEvent(event);
}

// Each of these changes the widths of the laid-out text.
void TLineField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LayoutDirectionChange) {
        ensureCursorVisible();
        update();
    }
    QWidget::changeEvent(event);
}

// --- focus and the cursor
// -----------------------------------------------------------------------------------

void TLineField::restartBlinking() {
    // The cursor shows at once after each move or edit. A flash time of 2000 toggles it every 1000
    // ms; a flash time of 0 or 1, or no focus, stops the timer with the cursor left on.
    cursorOn_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 1)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void TLineField::timerEvent(QTimerEvent* event) {
    if (event->timerId() != blink_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Each tick flips between the two halves of a blink.
    cursorOn_ = !cursorOn_;
    update();
}

void TLineField::focusInEvent(QFocusEvent* event) {
    // Tabbing in takes the whole text, ready to be typed over, as in a line edit.
    const Qt::FocusReason reason = event->reason();
    // A selection made before the focus arrived is kept rather than widened.
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason) &&
        !hasSelectedText())
        selectAll();
    restartBlinking();
    update();
    QWidget::focusInEvent(event);
}

void TLineField::focusOutEvent(QFocusEvent* event) {
    // A selection survives when the window loses activation or a popup, such as the context menu,
    // takes the focus, so that the menu's Copy still has it.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        deselect();
    blink_.stop();
    update();
    QWidget::focusOutEvent(event);
}

// --- keys ------------------------------------------------------------------------------------------------

namespace {

// Text counts as typed only if its first code point is printable, so Tab, Enter and other control
// keys fall through to the window.
bool isTyped(const QKeyEvent* key) {
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    // Ctrl+Alt is AltGr on some keyboards, and types.
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
        return false;
    const QList<uint> codes = text.toUcs4();
    return !codes.isEmpty() && QChar::isPrint(static_cast<char32_t>(codes.first()));
}

} // namespace

// The keys the field keeps for itself when they would also trigger a window's shortcut: editing,
// moving and selecting, Backspace and any typed text.
bool TLineField::handlesShortcut(const QKeyEvent* key) const {
    static const QKeySequence::StandardKey keys[] = {QKeySequence::Copy,
                                                     QKeySequence::Paste,
                                                     QKeySequence::Cut,
                                                     QKeySequence::SelectAll,
                                                     QKeySequence::Delete,
                                                     QKeySequence::DeleteEndOfWord,
                                                     QKeySequence::DeleteStartOfWord,
                                                     QKeySequence::DeleteEndOfLine,
                                                     QKeySequence::MoveToNextChar,
                                                     QKeySequence::MoveToPreviousChar,
                                                     QKeySequence::SelectNextChar,
                                                     QKeySequence::SelectPreviousChar,
                                                     QKeySequence::MoveToNextWord,
                                                     QKeySequence::MoveToPreviousWord,
                                                     QKeySequence::SelectNextWord,
                                                     QKeySequence::SelectPreviousWord,
                                                     QKeySequence::MoveToStartOfLine,
                                                     QKeySequence::MoveToEndOfLine,
                                                     QKeySequence::SelectStartOfLine,
                                                     QKeySequence::SelectEndOfLine,
                                                     QKeySequence::MoveToStartOfDocument,
                                                     QKeySequence::MoveToEndOfDocument,
                                                     QKeySequence::SelectStartOfDocument,
                                                     QKeySequence::SelectEndOfDocument};
    if (std::any_of(std::begin(keys), std::end(keys), [key](auto k) { return key->matches(k); }))
        return true;
    return key->key() == Qt::Key_Backspace || isTyped(key);
}

bool TLineField::event(QEvent* event) {
    // Accepting the override makes Qt deliver the key to keyPressEvent instead of firing the
    // shortcut.
    if (event->type() == QEvent::ShortcutOverride && handlesShortcut(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// The standard keys are tried in order, and the first that matches wins.
void TLineField::keyPressEvent(QKeyEvent* key) {
    const qsizetype size = text_.size();
    const auto word = [this](bool forward) {
        return forward ? nextPosition(cursor_, QTextLayout::SkipWords)
                       : previousPosition(cursor_, QTextLayout::SkipWords);
    };
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    if (key->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (key->matches(QKeySequence::Copy)) {
        copy();
    } else if (key->matches(QKeySequence::Cut)) {
        cut();
    } else if (key->matches(QKeySequence::Paste)) {
        paste();
    } else if (key->matches(QKeySequence::DeleteEndOfWord)) {
        // With a selection, only the selection is deleted; without one, the text up to the next
        // word boundary is selected and then deleted.
        if (!hasSelectedText())
            moveCursor(word(true), true);
        del();
    } else if (key->matches(QKeySequence::DeleteStartOfWord)) {
        if (!hasSelectedText())
            moveCursor(word(false), true);
        del();
    } else if (key->matches(QKeySequence::DeleteEndOfLine)) {
        // From the cursor to the end, through the clipboard, as a line edit does.
        setSelection(cursor_, size - cursor_);
        copy();
        del();
    } else if (key->matches(QKeySequence::Delete)) {
        del();
    } else if (key->matches(QKeySequence::MoveToNextChar) || key->matches(QKeySequence::MoveToPreviousChar) ||
               key->matches(QKeySequence::SelectNextChar) || key->matches(QKeySequence::SelectPreviousChar)) {
        // From the cursor, whatever is selected, as a line edit does.
        const bool select =
            key->matches(QKeySequence::SelectNextChar) || key->matches(QKeySequence::SelectPreviousChar);
        const bool next =
            key->matches(QKeySequence::MoveToNextChar) || key->matches(QKeySequence::SelectNextChar);
        // In right-to-left text the arrow for the next character moves backwards through the text:
        // next differs from leftToRight, so previousPosition is taken.
        moveCursor(next == leftToRight ? nextPosition(cursor_, QTextLayout::SkipCharacters)
                                       : previousPosition(cursor_, QTextLayout::SkipCharacters),
                   select);
    } else if (key->matches(QKeySequence::MoveToNextWord) || key->matches(QKeySequence::MoveToPreviousWord)) {
        moveCursor(word(key->matches(QKeySequence::MoveToNextWord) == leftToRight), false);
    } else if (key->matches(QKeySequence::SelectNextWord) || key->matches(QKeySequence::SelectPreviousWord)) {
        moveCursor(word(key->matches(QKeySequence::SelectNextWord) == leftToRight), true);
    } else if (key->matches(QKeySequence::MoveToStartOfLine) ||
               key->matches(QKeySequence::MoveToStartOfDocument)) {
        // A single line has one start, so the line and the document keys do the same.
        moveCursor(0, false);
    } else if (key->matches(QKeySequence::MoveToEndOfLine) ||
               key->matches(QKeySequence::MoveToEndOfDocument)) {
        moveCursor(size, false);
    } else if (key->matches(QKeySequence::SelectStartOfLine) ||
               key->matches(QKeySequence::SelectStartOfDocument)) {
        moveCursor(0, true);
    } else if (key->matches(QKeySequence::SelectEndOfLine) ||
               key->matches(QKeySequence::SelectEndOfDocument)) {
        moveCursor(size, true);
    } else if (key->key() == Qt::Key_Backspace &&
               !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        // Backspace counts only with no modifier other than Shift or Keypad.
        backspace();
    } else if (isTyped(key)) {
        insert(key->text());
    } else {
        // Enter, Escape, Up and Down, Tab and the rest are the window's.
        key->ignore();
        return;
    }
    key->accept();
}

void TLineField::inputMethodEvent(QInputMethodEvent* event) {
    // Only a commit or a replacement changes the text; an event with neither is accepted without
    // doing anything.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0) {
            // The replacement's start is given relative to the cursor; the range it names is
            // selected, and it is replaced by the commit string, which may be empty.
            const qsizetype from =
                std::clamp<qsizetype>(cursor_ + event->replacementStart(), 0, text_.size());
            anchor_ = from;
            cursor_ = std::min<qsizetype>(from + event->replacementLength(), text_.size());
        }
        insert(event->commitString());
    }
    event->accept();
}

QVariant TLineField::inputMethodQuery(Qt::InputMethodQuery query) const {
    // An input method sees the text around the cursor, never all of it.
    const qsizetype around = std::max<qsizetype>(0, cursor_ - kNeighbourhood);
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle: {
        const QRect rect = textRect();
        // A line one pixel wide at the cursor, measured from the first character shown.
        const int x = rect.x() + qRound(layOut(first_, cursor_).x(cursor_));
        return QRect(x, rect.y(), 1, rect.height());
    }
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return static_cast<int>(cursor_ - around);
    case Qt::ImAnchorPosition:
        // The anchor is clamped into the window, since it may lie far outside it.
        return static_cast<int>(std::clamp<qsizetype>(anchor_ - around, 0, 2 * kNeighbourhood));
    case Qt::ImSurroundingText:
        return text_.mid(around, 2 * kNeighbourhood);
    case Qt::ImCurrentSelection:
        return hasSelectedText() ? selectedText().left(2 * kNeighbourhood) : QString();
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints());
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// --- the mouse -----------------------------------------------------------------------------------------

void TLineField::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Shift extends the selection from the anchor already set; any other click collapses it at the
    // pointer.
    moveCursor(positionAt(event->position().toPoint().x()), event->modifiers() & Qt::ShiftModifier);
}

void TLineField::mouseMoveEvent(QMouseEvent* event) {
    // Each move past an edge yields a position one character outside the view, so a held drag
    // scrolls a step with every move event.
    if (event->buttons() & Qt::LeftButton)
        moveCursor(positionAt(event->position().toPoint().x()), true);
}

void TLineField::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // The word under the pointer, without the spaces after it.
    const qsizetype at = positionAt(event->position().toPoint().x());
    // Searching back from one past the pointer finds the start of the word clicked on, even on its
    // first letter. In "foo bar", a click at 1 searches back from 2 and finds 0; the next boundary
    // is 4, and trimming the space ends the selection at 3.
    const qsizetype start = previousPosition(std::min(at + 1, text_.size()), QTextLayout::SkipWords);
    qsizetype end = nextPosition(start, QTextLayout::SkipWords);
    // Trimming stops at the pointer, so a double click on spaces still selects them.
    while (end > at && end > start && text_[end - 1].isSpace())
        --end;
    // The first move collapses at start; the second keeps that anchor and extends to end.
    moveCursor(start, false);
    moveCursor(end, true);
}

void TLineField::contextMenuEvent(QContextMenuEvent* event) {
    // The entries of a line edit's menu, in Qt's own words, without its undo: the window keeps that.
    QMenu menu(this);
    // The shortcuts on the entries are only hints; the keys themselves are handled in
    // keyPressEvent.
    const auto add = [&](const char* text, QKeySequence::StandardKey key, bool enabled, auto run) {
        QAction* action = menu.addAction(QCoreApplication::translate("QLineEdit", text));
        action->setShortcut(key);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, run);
    };
    const bool selected = hasSelectedText();
    add("Cu&t", QKeySequence::Cut, selected, [this] { cut(); });
    add("&Copy", QKeySequence::Copy, selected, [this] { copy(); });
    // Paste is enabled whenever the clipboard holds text, even with nothing to replace.
    add("&Paste", QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
    add("Delete", QKeySequence::UnknownKey, selected, [this] { del(); });
    menu.addSeparator();
    add("Select All", QKeySequence::SelectAll, !text_.isEmpty(), [this] { selectAll(); });
    menu.exec(event->globalPos());
}

// --- accessibility ---------------------------------------------------------------------------------------

// What a screen reader sees: an editable one-line text, read and edited through the field's own edits,
// so that its changes reach the row as typing does.
class LineFieldAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit LineFieldAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? field()->text() : QAccessibleWidget::text(kind);
    }
    // The whole value is replaced by selecting all and inserting, so breaks are filtered and
    // textEdited reaches the row as with typing.
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind != QAccessible::Value) {
            QAccessibleWidget::setText(kind, text);
            return;
        }
        field()->selectAll();
        field()->insert(text);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    // Only one selection exists, at index 0; any other index, or no selection, gives an empty
    // range.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && field()->hasSelectedText()) {
            *start = static_cast<int>(std::min(field()->anchor_, field()->cursor_));
            *end = static_cast<int>(std::max(field()->anchor_, field()->cursor_));
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    // Adding a selection replaces the current one, because the field holds just one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0)
            field()->deselect();
    }
    // The end becomes start + length; an end before the start selects backwards.
    void setSelection(int index, int start, int end) override {
        if (index == 0)
            field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return static_cast<int>(field()->cursorPosition()); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    // Both ends are clamped into the text, and end is never before start.
    QString text(int start, int end) const override {
        const QString& all = field()->text_;
        start = std::clamp<int>(start, 0, static_cast<int>(all.size()));
        end = std::clamp<int>(end, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(field()->text_.size()); }
    QRect characterRect(int offset) const override {
        const QRect rect = field()->characterRect(offset);
        // A null rectangle, for a character out of view, stays null; any other is moved into
        // screen coordinates.
        return rect.isNull() ? rect : QRect(field()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = field()->mapFromGlobal(point);
        // Outside the widget it gives -1; inside, the position under the point's x, whatever its
        // height.
        return field()->rect().contains(local) ? static_cast<int>(field()->positionAt(local.x())) : -1;
    }
    void scrollToSubstring(int start, int end) override {
        // Moving to the end and then to the start scrolls so that as much of the range shows as
        // fits, leaving the cursor at its start with nothing selected.
        field()->setCursorPosition(end);
        field()->setCursorPosition(start);
    }
    // The text has no attributes, so its whole length is one run with none.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return QString();
    }

    void deleteText(int start, int end) override {
        // An empty or reversed range deletes nothing.
        if (start < end) {
            field()->setSelection(start, end - start);
            field()->del();
        }
    }
    void insertText(int offset, const QString& text) override {
        // The offset is clamped by setCursorPosition before the insertion.
        field()->setCursorPosition(offset);
        field()->insert(text);
    }
    void replaceText(int start, int end, const QString& text) override {
        field()->setSelection(start, end - start);
        field()->insert(text);
    }

private:
    TLineField* field() const { return static_cast<TLineField*>(widget()); }
};

namespace {

QAccessibleInterface* AccessibleLineField(const QString& key, QObject* object) {
    // A null return for any other object lets Qt use its other factories or its default.
    if (key == QLatin1String(TLineField::staticMetaObject.className()) && object && object->isWidgetType())
        return new LineFieldAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

} // namespace vantrel
