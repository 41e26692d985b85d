#pragma once

#include <QBasicTimer>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <memory>

class QMenu;
class QStyleOptionFrame;

namespace vantrel {

// The editor's text field for one subtitle line: a one-line field like a line edit that edits a text of
// any length. It lays out only the characters it shows (a window from the first shown character, which
// is where it scrolls to), and the cursor's neighbourhood when it moves, so a repaint, a key or a click
// costs the same for ten characters as for sixteen million.
//
// Keys are those of a line edit (arrows, Home/End, Ctrl+arrows by words, Shift to select, Ctrl+A,
// Backspace/Delete and their word forms, the clipboard); Enter, Escape and Tab are left to the window.
// The field keeps no undo of its own. No line break gets into the text: one that is pasted or committed
// becomes "|", the subtitle formats' own break between screen rows, and breaks at the end of a pasted
// text are dropped.
class TLineField : public QWidget {
    Q_OBJECT

public:
    explicit TLineField(QWidget* parent = nullptr);
    ~TLineField() override;

    QString text() const { return text_; }
    // Shows a text without a signal; the cursor goes to its end.
    void setText(const QString& text);

    qsizetype cursorPosition() const { return cursor_; }
    void setCursorPosition(qsizetype position);
    bool hasSelectedText() const { return anchor_ != cursor_; }
    qsizetype selectionStart() const { return hasSelectedText() ? std::min(anchor_, cursor_) : -1; }
    QString selectedText() const;
    // Selects length characters from start (a negative length selects backwards); the cursor goes to
    // the end it reaches.
    void setSelection(qsizetype start, qsizetype length);
    void selectAll();
    void deselect();
    // The first character shown at the left edge.
    qsizetype firstShown() const { return first_; }

    // The edits a user makes: each one that changes the text emits textEdited.
    void insert(const QString& text);
    void cut();
    void copy() const;
    void paste();
    void del();
    void backspace();

    // A text as it would be inserted: line breaks become "|", breaks at its end go.
    static QString insertable(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // The user changed the text (never for setText).
    void textEdited(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class LineFieldAccessible;

    // A laid-out stretch of the text: characters [from, from + length of the layout's text).
    struct Slice {
        qsizetype from = 0;
        std::unique_ptr<QTextLayout> layout;
        qsizetype to() const { return from + layout->text().size(); }
        qreal x(qsizetype position) const;
    };
    Slice layOut(qsizetype from, qsizetype to) const;
    Slice shownSlice() const;
    QRect textRect() const;
    void initStyleOption(QStyleOptionFrame* option) const;
    qsizetype sliceLength() const;
    qsizetype nextPosition(qsizetype position, QTextLayout::CursorMode mode) const;
    qsizetype previousPosition(qsizetype position, QTextLayout::CursorMode mode) const;
    qsizetype firstToShowEnding(qsizetype end) const;
    qsizetype positionAt(int x) const;
    void moveCursor(qsizetype position, bool select);
    void replaceSelection(const QString& insertion);
    void removeRange(qsizetype from, qsizetype to);
    void ensureCursorVisible();
    void restartBlinking();
    bool handlesShortcut(const QKeyEvent* key) const;
    QRect characterRect(qsizetype position) const;
    void announceCursor();

    QString text_;
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0;
    qsizetype first_ = 0;
    bool cursorOn_ = true;
    QBasicTimer blink_;
};

} // namespace vantrel
