#include "ui/common/colors.h"

#include <QApplication>
#include <QWidget>

#include <optional>

namespace vantrel {

namespace {

constexpr quint32 kSystemColourTag = 0x80u;

// The palette role closest to each Windows COLOR_* index.
struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

std::optional<SystemRole> roleOfSystemColour(quint32 index) {
    using P = QPalette;
    switch (index) {
    case 1:  // desktop
    case 4:  // menu
    case 10: // active border
    case 11: // inactive border
    case 15: // button face (the colour of forms and panels)
    case 30: // menu bar
        return SystemRole{P::Active, P::Window};
    case 0: // scroll bar
        return SystemRole{P::Active, P::Button};
    case 5: // window (fields)
        return SystemRole{P::Active, P::Base};
    case 7:  // menu text
    case 8:  // window text
    case 19: // inactive caption text
        return SystemRole{P::Active, P::WindowText};
    case 18: // button text
        return SystemRole{P::Active, P::ButtonText};
    case 2:  // active caption
    case 13: // highlight
    case 27: // gradient active caption
    case 29: // menu highlight
        return SystemRole{P::Active, P::Highlight};
    case 9:  // caption text
    case 14: // highlight text
        return SystemRole{P::Active, P::HighlightedText};
    case 3:  // inactive caption
    case 28: // gradient inactive caption
        return SystemRole{P::Inactive, P::Highlight};
    case 6:  // window frame
    case 21: // 3D dark shadow
        return SystemRole{P::Active, P::Shadow};
    case 12: // application workspace
    case 16: // button shadow
        return SystemRole{P::Active, P::Dark};
    case 17: // grey text
        return SystemRole{P::Disabled, P::Text};
    case 20: // button highlight
        return SystemRole{P::Active, P::Light};
    case 22: // 3D light
        return SystemRole{P::Active, P::Midlight};
    case 23: // tooltip text
        return SystemRole{P::Active, P::ToolTipText};
    case 24: // tooltip background
        return SystemRole{P::Active, P::ToolTipBase};
    case 26: // hot-tracked item
        return SystemRole{P::Active, P::Link};
    default:
        return std::nullopt;
    }
}

} // namespace

QColor ToQColor(WinColor colour, const QPalette& palette) {
    const quint32 value = quint32(colour);
    if ((value >> 24) == kSystemColourTag) {
        if (const auto role = roleOfSystemColour(value & 0xFFu))
            return palette.color(role->group, role->role);
    }
    return QColor::fromRgba(WinColorToRgb(colour));
}

QColor ToQColor(WinColor colour) {
    return ToQColor(colour, QApplication::palette());
}

void SetWindowColor(QWidget* widget, WinColor colour) {
    if (!widget || colour == -1)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(colour, palette));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void SetFieldColor(QWidget* widget, WinColor colour) {
    if (!widget || colour == -1)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, ToQColor(colour, palette));
    widget->setPalette(palette);
}

void SetTextColor(QWidget* widget, WinColor colour) {
    if (!widget || colour == -1)
        return;
    QPalette palette = widget->palette();
    const QColor color = ToQColor(colour, palette);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace vantrel
