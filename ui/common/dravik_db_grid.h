#pragma once

#include <QColor>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QVariant>

#include <QFont>
#include <QHash>

#include <optional>

class QLabel;

// The program's data grid: a table view over a model with whole-row selection that is always shown,
// plus what the windows rely on beyond an ordinary grid: its own selection colours, fitting a column to
// its content (also by a double click on a title border), the wheel moving the current row, automatic
// scrolling with the middle button, wrapped cell hints and a row indicator.
namespace vantrel {

// A cell hint's text: shorter than width characters it stays whole; otherwise lines of at least width
// characters, each running on up to and including the next space, comma, full stop or colon (or the end),
// one space after that dropped, and a line break between lines unless fewer than two characters remain.
QString WrapHintText(const QString& text, int width);

class TDravikDBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(QColor suHighlightColor READ suHighlightColor WRITE setSuHighlightColor)
    Q_PROPERTY(QColor suHighlightTextColor READ suHighlightTextColor WRITE setSuHighlightTextColor)
    Q_PROPERTY(QColor suColorHint READ suColorHint WRITE setSuColorHint)
    Q_PROPERTY(int suWidthHintWindow READ suWidthHintWindow WRITE setSuWidthHintWindow)
    Q_PROPERTY(QString suHintADD READ suHintADD WRITE setSuHintADD)
    Q_PROPERTY(int suFieldIndex READ suFieldIndex WRITE setSuFieldIndex)
    Q_PROPERTY(bool showCellHints READ showCellHints WRITE setShowCellHints)

public:
    enum class AutoScroll { Off, Still, Up, Down };

    explicit TDravikDBGrid(QWidget* parent = nullptr);
    ~TDravikDBGrid() override;

    // The selection colours are the palette's Highlight and HighlightedText, the same whether or not
    // the grid has the focus (the selection is always shown).
    QColor suHighlightColor() const;
    void setSuHighlightColor(const QColor& colour);
    QColor suHighlightTextColor() const;
    void setSuHighlightTextColor(const QColor& colour);
    QColor suColorHint() const { return hintColour_; }
    void setSuColorHint(const QColor& colour) { hintColour_ = colour; }
    int suWidthHintWindow() const { return hintWidth_; }
    // Below 10 stores 10 (with a beep).
    void setSuWidthHintWindow(int width);
    QString suHintADD() const { return hintAdd_; }
    void setSuHintADD(const QString& text) { hintAdd_ = text; }
    int suFieldIndex() const { return fieldIndex_; }
    void setSuFieldIndex(int column) { fieldIndex_ = column; }
    bool showCellHints() const { return showHints_; }
    void setShowCellHints(bool on) { showHints_ = on; }
    // The value of column suFieldIndex of the row the last cell hint was for.
    QVariant hintFieldValue() const { return hintFieldValue_; }

    // How one column draws its cells (unset parts keep the grid's own).
    struct ColumnStyle {
        std::optional<QFont> font;
        std::optional<QColor> colour;
        std::optional<Qt::Alignment> alignment;
    };
    void setColumnStyle(int column, const ColumnStyle& style);
    void clearColumnStyles();
    ColumnStyle columnStyle(int column) const { return columnStyles_.value(column); }

    // Sets a column's width to its content: the widest display text + 10 (at least 20); when the title
    // is narrower than that, no wider than the grid less 40. Then colTitleDblClick.
    void FitColumn(int column);
    // The width FitColumn would give, without setting it.
    int fittedWidth(int column) const;
    // The widest display text of a column in the column's font, in pixels (0 without rows).
    int widestTextWidth(int column) const;

    // The current row, and making a row current and the only one selected (the column stays).
    int currentRow() const;
    void selectRow(int row);

    AutoScroll autoScroll() const { return autoScroll_; }
    // The pause between two automatic scrolling steps for a pointer dy pixels from the press point.
    static int autoScrollPause(int dy);

    // A hint text for a cell as the grid shows it (suHintADD + the wrapped display text).
    QString cellHint(const QModelIndex& index) const;

signals:
    void colTitleDblClick(int column);
    void hScroll();
    void vScroll();
    void mouseWheelDown();
    void mouseWheelUp();
    void cellDoubleClicked(int column, int row);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setPaletteColour(QPalette::ColorRole role, const QColor& colour);
    void startAutoScroll(const QPoint& at);
    void stopAutoScroll();
    void autoScrollStep();

    QColor hintColour_;
    int hintWidth_ = 20;
    QString hintAdd_;
    int fieldIndex_ = 0;
    bool showHints_ = false;
    QVariant hintFieldValue_;
    QPersistentModelIndex hintCell_;
    int wheelRemainder_ = 0;

    AutoScroll autoScroll_ = AutoScroll::Off;
    QPoint autoScrollOrigin_;
    int autoScrollPause_ = 0;
    QTimer autoScrollTimer_;
    QPointer<QLabel> autoScrollMark_;
    bool trackingBefore_ = false;
    QHash<int, ColumnStyle> columnStyles_;
};

} // namespace vantrel
