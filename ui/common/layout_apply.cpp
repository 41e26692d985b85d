/*
 * Applies a TGrafika colour layout to live widgets. ApplyLayout sets the tool-tip palette, then
 * passes each widget in the list to colourWindow. colourWindow paints panels, button panels and
 * fields, then makes label and button text readable, then gives menus and toolbars the style
 * sheets from MenuStyleSheet and ToolBarStyleSheet. Widgets nested inside a field or an item view
 * are skipped, so composite controls keep their parent's colours. ApplyGridColors and
 * LoadDockBackground are separate calls for data grids and the dock.
 */
#include "ui/common/layout_apply.h"

#include "ui/common/colors.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolTip>
#include <QWidget>

namespace vantrel {

namespace {

// Gives the colour as "#rrggbb" text for use inside a style sheet.
QString css(WinColor colour) {
    return ToQColor(colour).name(QColor::HexRgb);
}

// A top-to-bottom vertical gradient running from start to end.
QString gradient(WinColor start, WinColor end) {
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(css(start), css(end));
}

// The menu text must stay readable over the menu's own background: the layout's default puts white text
// on light grey, which the original skin drew on a dark strip. When the two are too close, black or
// white, whichever differs more, is used instead.
QColor readableOver(const QColor& text, const QColor& background) {
    // Weighted brightness from 0 to 1. For example, white text (1.0) over a grey of about 0.83
    // differs by 0.17, below 0.35; the background is above 0.5, so black is returned.
    const auto luminance = [](const QColor& c) {
        return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
    };
    if (std::abs(luminance(text) - luminance(background)) >= 0.35)
        return text;
    return luminance(background) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

// Matches only an exact QFrame, not its subclasses, so labels and other QFrame-derived widgets are
// not painted as panels.
bool isPlainPanel(const QWidget* widget) {
    return widget->metaObject() == &QFrame::staticMetaObject;
}

// Custom widgets count as fields only when they carry kInputFieldProperty set to true.
bool isField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QListView*>(widget) ||
           widget->property(kInputFieldProperty).toBool();
}

// Looks up the parent chain, stopping before the window. A line edit inside a combo box or a
// widget on a view's viewport is therefore left to its owner.
bool insideField(const QWidget* widget, const QWidget* window) {
    for (const QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (isField(p) || qobject_cast<const QAbstractItemView*>(p))
            return true;
    }
    return false;
}

void colourWindow(QWidget* window, const TGrafika& layout) {
    SetWindowColor(window, layout.WINDOWS_TLO);
    // Child windows are skipped here; they are coloured only if they appear in ApplyLayout's own
    // list.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isWindow() || insideField(widget, window))
            continue;
        // The name test comes first, because a "pPANEL" that is a plain QFrame would otherwise get
        // the form background.
        if (widget->objectName() == QLatin1String("pPANEL"))
            SetWindowColor(widget, layout.WINDOWS_PANEL);
        else if (isPlainPanel(widget))
            SetWindowColor(widget, layout.WINDOWS_TLO);
        else if (isField(widget))
            SetFieldColor(widget, layout.WINDOWS_POLA);
    }
    // Designed text colours (not the layout's own) must still read over the colours just applied.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // This runs as a second pass because readability depends on the backgrounds set in the
        // first loop.
        if (!widget->isWindow() && !insideField(widget, window) &&
            (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)))
            KeepWidgetTextReadable(widget);
    }
    // This comes after the readability pass, so the lbCD label keeps the layout's message font
    // colour rather than an adjusted one.
    if (auto* cd = window->findChild<QLabel*>(QStringLiteral("lbCD")))
        SetTextColor(cd, layout.WINDOWS_MSG_FONT);
    const QString menuSheet = MenuStyleSheet(layout);
    for (QMenu* menu : window->findChildren<QMenu*>())
        menu->setStyleSheet(menuSheet);
    const QString toolBarSheet = ToolBarStyleSheet(layout);
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        bar->setStyleSheet(toolBarSheet);
    if (auto* dock = window->findChild<QWidget*>(QStringLiteral("TopDock")))
        SetWindowColor(dock, layout.TB_TLO);
}

} // namespace

QString MenuStyleSheet(const TGrafika& layout) {
    const QColor background = ToQColor(layout.MENU_TLO_G_START);
    const QColor text = readableOver(ToQColor(layout.MENU_TEXT), background);
    // With GRADIENT set, the selected item gets the popup gradient; otherwise it gets the flat
    // MENU_ACTIVE colour.
    const QString selected = layout.GRADIENT ? gradient(layout.MENU_POPUP_G_START, layout.MENU_POPUP_G_END)
                                             : css(layout.MENU_ACTIVE);
    // %3 (MENU_ACTIVE) is reused for the menu border, the selected item's border and the separator
    // line.
    return QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; }"
                          "QMenu::item:selected { background: %4; color: %5; border: 1px solid %3; }"
                          "QMenu::item:disabled { color: palette(mid); }"
                          "QMenu::separator { height: 1px; background: %3; margin: 3px 4px; }"
                          "QMenu::icon { background: %6; }")
        .arg(gradient(layout.MENU_TLO_G_START, layout.MENU_TLO_G_END), text.name(), css(layout.MENU_ACTIVE),
             selected, css(layout.MENU_TEXT_ACTIV), gradient(layout.MENU_ICO_G_START, layout.MENU_ICO_G_END));
}

QString ToolBarStyleSheet(const TGrafika& layout) {
    return QStringLiteral("QToolBar { background: %1; border: none; }"
                          "QToolButton:hover { background: %2; border: 1px solid %3; color: %4; }"
                          "QToolButton:pressed, QToolButton:checked { background: %5; border: 1px solid %3; }"
                          "QToolBar::separator { background: %6; width: 1px; margin: 3px; }")
        .arg(css(layout.TB_TLO), css(layout.TB_ACTIVE), css(layout.TB_ACTIVE_R), css(layout.MENU_TEXT_ACTIV),
             css(layout.TB_UNACTIVE), css(layout.MENU_ACTIVE));
}

void ApplyLayout(const TGrafika& layout, const QList<QObject*>& windows) {
    // Only the tool-tip base colour comes from the layout; KeepTextReadable then adjusts the
    // palette's text against it.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, ToQColor(layout.HINT_TXT));
    KeepTextReadable(tips);
    QToolTip::setPalette(tips);
    // Objects in the list that are not widgets are ignored.
    for (QObject* object : windows) {
        if (auto* window = qobject_cast<QWidget*>(object))
            colourWindow(window, layout);
    }
}

void ApplyGridColors(QAbstractItemView* grid, const TGrafika& layout) {
    if (!grid)
        return;
    QPalette palette = grid->palette();
    // The Disabled group is left as it was, so a disabled grid keeps its default look.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, ToQColor(layout.GRID_TLO, grid));
        palette.setColor(group, QPalette::Text, ToQColor(layout.GRID_FONT, grid));
        palette.setColor(group, QPalette::Highlight, ToQColor(layout.GRID_HIGHLIGHT, grid));
        palette.setColor(group, QPalette::HighlightedText, ToQColor(layout.GRID_HIGHLIGHT_FONT, grid));
    }
    grid->setPalette(palette);
    // Header style sheets apply only to table views; other item views get only the palette
    // colours.
    if (auto* table = qobject_cast<QTableView*>(grid)) {
        const QString sheet = QStringLiteral("QHeaderView::section { background: %1; color: %2; "
                                             "border: 1px solid palette(mid); padding: 2px; }")
                                  .arg(css(layout.GRID_TYTUL), css(layout.GRID_TYTUL_FONT));
        table->horizontalHeader()->setStyleSheet(sheet);
        table->verticalHeader()->setStyleSheet(sheet);
    }
}

void LoadDockBackground(QWidget* dock, const TGrafika& layout, const QString& catalogueFolder) {
    if (!dock)
        return;
    QPalette palette = dock->palette();
    palette.setBrush(QPalette::Window, ToQColor(layout.TB_TLO, dock));
    const QString path = LayoutPicturePath(catalogueFolder, layout);
    // The flat TB_TLO brush stays in place when TLO_YES is set, the path is empty, or the dock has
    // no size yet.
    if (!layout.TLO_YES && !path.isEmpty() && dock->width() > 0 && dock->height() > 0) {
        const QImage picture = QImageReader(path).read();
        // If the picture cannot be read, the flat colour is kept.
        if (!picture.isNull()) {
            QPixmap stretched(dock->size());
            stretched.fill(Qt::transparent);
            QPainter painter(&stretched);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The pixmap is the dock's size, so the extra rows are clipped. For example, a 400×30
            // dock draws the image at 400×35 and loses its bottom 5 rows.
            painter.drawImage(QRect(0, 0, dock->width(), dock->height() + 5), picture);
            painter.end();
            palette.setBrush(QPalette::Window, QBrush(stretched));
        }
    }
    dock->setPalette(palette);
    // Without autofill, the palette's Window brush is not painted behind the dock.
    dock->setAutoFillBackground(true);
}

} // namespace vantrel
