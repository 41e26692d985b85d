/*
 * Places windows over their parent and within the available area of a screen, and shows
 * QMessageBox dialogs with Polish button texts. CenterInParent computes a centred position; for a
 * top-level window it then clamps that position into the area AvailableAreaFor picks.
 * SetCaptionHidden rewrites the caption-bar window flags while keeping the window's geometry and
 * visibility. ShowStandardDialog renames each standard button through StandardButtonCaption, and
 * ShowErrorText is its error-icon shortcut.
 */
#include "ui/common/window_utils.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <limits>
#include <utility>

namespace vantrel {

void CenterInParent(QWidget* window) {
    if (!window || !window->parentWidget())
        return;
    QWidget* parent = window->parentWidget();
    const bool topLevel = window->isWindow();
    // A top-level window is placed on the screen over its parent's outer rectangle; a child inside it.
    const QRect outer = topLevel ? parent->window()->frameGeometry() : parent->rect();
    const QSize size = topLevel ? window->frameGeometry().size() : window->size();
    // Example: a 104 x 38 window over an 800 x 600 frame at (100, 50) gets left = 400 - 52 = 348
    // and top = 300 - 19 = 281, so it lands at (448, 331) before clamping.
    const int left = outer.width() / 2 - size.width() / 2;
    const int top = outer.height() / 2 - size.height() / 2;
    QPoint pos = topLevel ? outer.topLeft() + QPoint(left, top) : QPoint(left, top);
    if (topLevel) {
        const QRect placed(pos, size);
        // The minimum passed is the window's own size, so clamping only moves the window and never
        // shrinks it.
        pos = ClampToArea(placed, AvailableAreaFor(placed), size).topLeft();
    }
    window->move(pos);
}

QRect ClampToArea(const QRect& rect, const QRect& area, const QSize& minimum) {
    // An empty area, as when there is no screen, leaves the rectangle unchanged.
    if (area.isEmpty())
        return rect;
    // In 64 bits: a damaged settings file may hold any 32-bit numbers.
    const auto fit = [](qint64 start, qint64 length, qint64 least, qint64 areaStart, qint64 areaLength) {
        // Example: start 1900 and length 400 in an area 0..1920 keep the length 400, and start
        // becomes min(1900, 1520) = 1520. When least is wider than the area, start falls left of
        // it, and the max below moves it back to areaStart.
        length = std::max(std::min(length, areaLength), least);
        start = std::min(start, areaStart + areaLength - length);
        start = std::max(start, areaStart);
        return std::pair<int, int>(int(start),
                                   int(std::min<qint64>(length, std::numeric_limits<int>::max())));
    };
    const auto [left, width] =
        fit(rect.x(), rect.width(), std::max(minimum.width(), 1), area.x(), area.width());
    const auto [top, height] =
        fit(rect.y(), rect.height(), std::max(minimum.height(), 1), area.y(), area.height());
    return QRect(left, top, width, height);
}

QRect AvailableAreaFor(const QRect& rect) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // left + right may overflow int, so the centre is summed in 64 bits and clamped back into int
    // range.
    const QPoint centre(int(std::clamp<qint64>((qint64(rect.left()) + rect.right()) / 2, INT_MIN, INT_MAX)),
                        int(std::clamp<qint64>((qint64(rect.top()) + rect.bottom()) / 2, INT_MIN, INT_MAX)));
    QScreen* best = nullptr;
    qint64 bestOverlap = 0;
    for (QScreen* screen : screens) {
        const QRect area = screen->availableGeometry();
        // A screen holding the centre wins at once, in screens() order. Otherwise the largest
        // overlap wins, the first screen on a tie because of the strict comparison.
        if (area.contains(centre))
            return area;
        const QRect overlap = area.intersected(rect);
        const qint64 size = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        if (size > bestOverlap) {
            bestOverlap = size;
            best = screen;
        }
    }
    // With no overlap at all, the primary screen is used; without one, the result is an empty
    // rect, which ClampToArea treats as no limit.
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : QRect();
}

void SetCaptionHidden(QWidget* window, bool hide) {
    if (!window)
        return;
    // geometry() excludes the frame, so setting it back after the flag change keeps the client
    // area where and how large it was.
    const QRect client = window->geometry();
    const bool visible = window->isVisible();
    Qt::WindowFlags flags = window->windowFlags();
    // The buttons of the caption bar go with it: Qt puts the title back while any of them is asked for.
    constexpr Qt::WindowFlags captionHints = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                             Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                                             Qt::WindowContextHelpButtonHint;
    // Hiding asks for a customised window with no caption hints at all; restoring drops
    // CustomizeWindowHint and asks for the full set of caption buttons.
    if (hide)
        flags = (flags | Qt::CustomizeWindowHint) & ~captionHints;
    else
        flags = (flags & ~(Qt::CustomizeWindowHint | captionHints)) | Qt::WindowTitleHint |
                Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    // Unchanged flags return early, avoiding the hide and show that setWindowFlags causes.
    if (flags == window->windowFlags())
        return;
    window->setWindowFlags(flags); // hides the window as a side effect
    window->setGeometry(client);
    // The window is shown again only if it was visible before, since setWindowFlags left it
    // hidden.
    if (visible)
        window->show();
}

// An ampersand marks the next letter as the button's Alt shortcut.
QString StandardButtonCaption(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return QStringLiteral("&Ok");
    case QMessageBox::Cancel:
        return QStringLiteral("&Anuluj");
    case QMessageBox::Yes:
        return QStringLiteral("&Tak");
    case QMessageBox::No:
        return QStringLiteral("&Nie");
    case QMessageBox::Abort:
        return QStringLiteral("Przerwij");
    case QMessageBox::Retry:
        return QStringLiteral("Powtórz");
    case QMessageBox::Ignore:
        return QStringLiteral("&Ignoruj");
    case QMessageBox::YesToAll:
        return QStringLiteral("Tak na wszystko");
    case QMessageBox::NoToAll:
        return QStringLiteral("Nie na wszystko");
    case QMessageBox::Help:
        return QStringLiteral("&Pomoc");
    case QMessageBox::SaveAll: // the nearest standard button to "All"
        return QStringLiteral("&Wszystko");
    default:
        return {};
    }
}

QMessageBox::StandardButton ShowStandardDialog(const QString& caption, const QString& message,
                                               QMessageBox::Icon type, QMessageBox::StandardButtons buttons,
                                               QWidget* parent) {
    QMessageBox box(type, caption, message, buttons, parent);
    for (QAbstractButton* b : box.buttons()) {
        const QString text = StandardButtonCaption(box.standardButton(b));
        // Buttons without a caption here keep Qt's own text.
        if (!text.isEmpty())
            b->setText(text);
    }
    return QMessageBox::StandardButton(box.exec());
}

void ShowErrorText(const QString& message, QWidget* parent) {
    ShowStandardDialog(QStringLiteral("ERROR"), message, QMessageBox::Critical, QMessageBox::Ok, parent);
}

} // namespace vantrel
