/*
 * Draws the toolbar pictures in code on a 24-unit grid, wraps them in an icon engine that repaints
 * at each requested pixel size, and chooses between them and the desktop theme's icons.
 * ToolbarIcon checks once whether the theme has a name for every kind. DrawnToolbarIcon returns a
 * DrawnIconEngine whose paint, pixmap and scaledPixmap all end in DrawnToolbarPixmap, which scales
 * a painter onto a transparent pixmap and calls Draw. Draw builds each picture from the helpers
 * Page, TextLines and Arrow and the shared colour constants.
 */
#include "ui/main/toolbar_icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>

namespace vantrel {

namespace {

// Shared palette: ink for outlines, paper for page fills, and accent, red and green for the marks
// laid over them.
const QColor kInk(0x30, 0x3a, 0x48);
const QColor kPaper(0xfb, 0xfb, 0xf8);
const QColor kAccent(0x1f, 0x6f, 0xc5);
const QColor kRed(0xc8, 0x3a, 0x32);
const QColor kGreen(0x2e, 0x8b, 0x57);

// A sheet with its top-right corner folded, in the current pen. The fold is 30% of the width, so a
// 13-wide page folds 3.9 units. The outline is filled with paper, then the two crease lines are
// drawn.
void Page(QPainter& p, const QRectF& r) {
    QPainterPath path;
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void TextLines(QPainter& p, const QRectF& r, int count) {
    const qreal step = r.height() / (count + 1);
    for (int i = 1; i <= count; ++i)
        p.drawLine(QPointF(r.left(), r.top() + i * step),
                   QPointF(r.right() - (i % 2) * r.width() * 0.25, r.top() + i * step));
}

// The head strokes have length head and point back along the shaft (angle + π), turned 0.5 × 1.4 =
// 0.7 radians to each side.
void Arrow(QPainter& p, QPointF from, QPointF to, qreal head) {
    p.drawLine(from, to);
    const qreal angle = qAtan2(to.y() - from.y(), to.x() - from.x());
    for (const qreal side : {0.5, -0.5}) {
        const qreal a = angle + M_PI + side * 1.4;
        p.drawLine(to, to + QPointF(qCos(a) * head, qSin(a) * head));
    }
}

// Draws on a 24 x 24 grid; the painter is scaled for other sizes.
void Draw(QPainter& p, ToolbarIconKind kind) {
    // Each case starts from this pen. A case that changes the pen's colour or width calls setPen
    // again, because the painter holds its own copy.
    QPen pen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (kind) {
    // A door with its knob and a red arrow leading out to the right.
    case ToolbarIconKind::Exit: {
        p.setBrush(QColor(0xe8, 0xe2, 0xd4));
        p.drawRect(QRectF(3, 3, 11, 18));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(11.5, 12.5), 1, 1);
        pen.setColor(kRed);
        pen.setWidthF(2.2);
        p.setPen(pen);
        Arrow(p, QPointF(12, 12), QPointF(21, 12), 4);
        break;
    }
    // A page of text with a red cross over its lower right.
    case ToolbarIconKind::Clear: {
        Page(p, QRectF(4, 3, 13, 17));
        TextLines(p, QRectF(6.5, 6, 8, 11), 3);
        pen.setColor(kRed);
        pen.setWidthF(2.4);
        p.setPen(pen);
        p.drawLine(QPointF(13, 13), QPointF(21, 21));
        p.drawLine(QPointF(21, 13), QPointF(13, 21));
        break;
    }
    // A text field with one line of text and an accent I-beam cursor across it.
    case ToolbarIconKind::Rename: {
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(2, 7, 20, 10), 2, 2);
        pen.setColor(kInk);
        p.setPen(pen);
        p.drawLine(QPointF(5, 12), QPointF(11, 12));
        pen.setColor(kAccent);
        pen.setWidthF(1.8);
        p.setPen(pen);
        p.drawLine(QPointF(15, 4), QPointF(15, 20));
        p.drawLine(QPointF(13, 4), QPointF(17, 4));
        p.drawLine(QPointF(13, 20), QPointF(17, 20));
        break;
    }
    // A page of text with a lens over it: a half-transparent white disc with a thicker handle
    // stroke.
    case ToolbarIconKind::Edit: {
        Page(p, QRectF(3, 2, 14, 19));
        TextLines(p, QRectF(5.5, 5, 9, 13), 4);
        pen.setColor(kAccent);
        pen.setWidthF(2.0);
        p.setPen(pen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(QPointF(15.5, 14.5), 4.2, 4.2);
        pen.setWidthF(2.8);
        p.setPen(pen);
        p.drawLine(QPointF(18.5, 17.5), QPointF(22, 21));
        break;
    }
    // A box with a green arrow leaving it toward the upper right.
    case ToolbarIconKind::Export: {
        p.setBrush(QColor(0xe8, 0xe2, 0xd4));
        p.drawRect(QRectF(3, 10, 12, 11));
        pen.setColor(kGreen);
        pen.setWidthF(2.2);
        p.setPen(pen);
        Arrow(p, QPointF(9, 15), QPointF(20, 4), 5);
        break;
    }
    // Sixteen points taken every π/8, alternating between radius 9.5 and 7, make an outline with
    // eight teeth. The paper disc of radius 3 forms the hub.
    case ToolbarIconKind::Options: {
        p.setBrush(QColor(0xd8, 0xdc, 0xe2));
        QPainterPath gear;
        const QPointF c(12, 12);
        for (int i = 0; i < 16; ++i) {
            const qreal a = i * M_PI / 8;
            const qreal r = (i % 2 == 0) ? 9.5 : 7.0;
            const QPointF pt = c + QPointF(qCos(a) * r, qSin(a) * r);
            if (i == 0)
                gear.moveTo(pt);
            else
                gear.lineTo(pt);
        }
        gear.closeSubpath();
        p.drawPath(gear);
        p.setBrush(kPaper);
        p.drawEllipse(c, 3, 3);
        break;
    }
    // Two opposite arrows, accent above and green below.
    case ToolbarIconKind::Switch: {
        pen.setColor(kAccent);
        pen.setWidthF(2.0);
        p.setPen(pen);
        Arrow(p, QPointF(3, 8), QPointF(20, 8), 4);
        pen.setColor(kGreen);
        p.setPen(pen);
        Arrow(p, QPointF(21, 16), QPointF(4, 16), 4);
        break;
    }
    // A page with a green plus over its lower right.
    case ToolbarIconKind::AddFiles: {
        Page(p, QRectF(3, 2, 13, 18));
        pen.setColor(kGreen);
        pen.setWidthF(2.6);
        p.setPen(pen);
        p.drawLine(QPointF(17, 12), QPointF(17, 22));
        p.drawLine(QPointF(12, 17), QPointF(22, 17));
        break;
    }
    case ToolbarIconKind::Remove: {
        pen.setColor(kRed);
        pen.setWidthF(2.6);
        p.setPen(pen);
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    }
    // An accent arrow pointing down onto an ink base line.
    case ToolbarIconKind::Download: {
        pen.setColor(kAccent);
        pen.setWidthF(2.2);
        p.setPen(pen);
        Arrow(p, QPointF(12, 3), QPointF(12, 16), 5);
        pen.setColor(kInk);
        p.setPen(pen);
        p.drawLine(QPointF(4, 20), QPointF(20, 20));
        break;
    }
    }
}

// Theme icon names per kind. The trailing "" is reached only for a value outside the enum.
const char* ThemeName(ToolbarIconKind kind) {
    switch (kind) {
    case ToolbarIconKind::Exit:
        return "application-exit";
    case ToolbarIconKind::Clear:
        return "edit-clear";
    case ToolbarIconKind::Rename:
        return "edit-rename";
    case ToolbarIconKind::Edit:
        return "accessories-text-editor";
    case ToolbarIconKind::Export:
        return "document-export";
    case ToolbarIconKind::Options:
        return "preferences-system";
    case ToolbarIconKind::Switch:
        return "go-jump";
    case ToolbarIconKind::AddFiles:
        return "list-add";
    case ToolbarIconKind::Remove:
        return "list-remove";
    case ToolbarIconKind::Download:
        return "go-down";
    }
    return "";
}

// Draws the picture at the size and pixel density asked for, so it stays sharp at any scale of the
// screen (a set of fixed bitmaps is enlarged, and blurs, beyond its largest).
class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(ToolbarIconKind kind) : kind_(kind) {}

    // Renders at rect's size times the device's pixel ratio (1.0 when the painter has no device),
    // then tags the pixmap with that ratio so drawPixmap fits it back into rect. For example, a 24
    // x 24 rect on ratio 2 is drawn from a 48 x 48 pixmap.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pixmap = scaledPixmap((QSizeF(rect.size()) * scale).toSize(), mode, state, scale);
        pixmap.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, pixmap);
    }

    // The size is taken as device pixels at ratio 1.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // size counts device pixels: QIcon asks for the logical size times the scale.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal) override {
        // An empty size gives a null pixmap instead of painting onto an empty one.
        if (size.isEmpty())
            return {};
        QPixmap pixmap = DrawnToolbarPixmap(kind_, size);
        // Disabled mode uses the style's greyed version of the drawn picture, and only when an
        // application object exists. Every other mode, and both states, get the same picture.
        if (mode == QIcon::Disabled && qApp) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
        }
        return pixmap;
    }

    // Any size can be drawn exactly, so the asked size is returned unchanged.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    // Sizes reported to callers that list them; scaledPixmap serves any other size too.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)};
    }

    // The kind is the engine's only state, so a copy needs nothing else.
    QIconEngine* clone() const override { return new DrawnIconEngine(kind_); }
    QString key() const override { return QStringLiteral("vantrel-drawn"); }

private:
    ToolbarIconKind kind_;
};

} // namespace

// The transparent fill keeps everything outside the drawing clear. The scale maps the 24-unit grid
// onto the pixels, so a non-square size stretches the picture. The painter is ended before the
// pixmap is returned.
QPixmap DrawnToolbarPixmap(ToolbarIconKind kind, QSize pixels) {
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels.width() / 24.0, pixels.height() / 24.0);
    Draw(p, kind);
    p.end();
    return pixmap;
}

QIcon DrawnToolbarIcon(ToolbarIconKind kind) {
    return QIcon(new DrawnIconEngine(kind));
}

QIcon ToolbarIcon(ToolbarIconKind kind) {
    // One set or the other: a toolbar of mixed theme and drawn pictures looks broken.
    static const bool themeHasAll = [] {
        for (int k = 0; k <= int(ToolbarIconKind::Download); ++k) {
            if (!QIcon::hasThemeIcon(QLatin1String(ThemeName(ToolbarIconKind(k)))))
                return false;
        }
        return true;
    }();
    if (themeHasAll)
        return QIcon::fromTheme(QLatin1String(ThemeName(kind)));
    return DrawnToolbarIcon(kind);
}

} // namespace vantrel
