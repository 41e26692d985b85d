/*
 * Maps colours from the layout file onto Qt palettes and keeps text readable over whatever
 * background results. Windows system colours, tagged in their top byte, are looked up by their low
 * byte in a table of the nearest palette roles; plain colours go through WinColorToRgb.
 * Readability rests on one contrast measure, relative luminance as WCAG defines it: text that
 * falls short is swapped for black or white, or mixed towards them in tenths. The SetWindowColor,
 * SetFieldColor and SetTextColor helpers change one background or text role and then repair the
 * text roles that depend on it, in the active, inactive and disabled groups.
 */
#include "ui/common/colors.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace vantrel {

namespace {

// Compared with the top byte of a WinColor; the low byte of such a value is the system colour
// index.
constexpr quint32 kSystemColourTag = 0x80u;

// The palette role closest to each Windows COLOR_* index.
struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Indices not listed here give nullopt, and ToQColor then treats the value as a plain colour.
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

// The same top-byte test ToQColor makes, used by SetTextColor to decide whether a colour may be
// replaced.
bool isSystemColour(WinColor colour) {
    return (quint32(colour) >> 24) == kSystemColourTag;
}

// Each sRGB channel (0 to 1) is linearised and the channels are weighted by how bright the eye
// sees them: white gives 1.0, black 0.0.
double relativeLuminance(const QColor& colour) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// Linear per-channel blend in sRGB terms: towardB 0 gives a, 1 gives b, 0.3 goes three tenths of
// the way. The result is opaque whatever the inputs' alpha, since fromRgbF defaults alpha to 1.
QColor mixed(const QColor& a, const QColor& b, double towardB) {
    const auto mix = [towardB](double x, double y) {
        return x + (y - x) * towardB;
    };
    return QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                            float(mix(a.blueF(), b.blueF())));
}

// On a tie black wins, because the comparison is >=.
QColor betterOfBlackAndWhite(const QColor& background) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

// Disabled text looks dimmer than enabled text: halfway towards the background when that still reads,
// else as close to halfway as reads; a text colour that does not read at all gives way to black or white.
QColor readableDisabled(const QColor& text, const QColor& background) {
    // A text colour that fails even the disabled level is first replaced, so that the dimming
    // starts from a colour that can reach it.
    QColor base = text;
    if (ContrastRatio(base, background) < kDisabledTextContrast) {
        base = betterOfBlackAndWhite(background);
    }
    // Tries 0.5, 0.4 … 0.1 of the way towards the background and returns the first that holds 3.0.
    // Black on white: the 0.5 mix is mid-grey, luminance about 0.21, ratio about 1.05 / 0.26 ≈
    // 4.0, so mid-grey is taken at the first step.
    for (int step = 5; step > 0; --step) {
        const QColor candidate = mixed(base, background, step / 10.0);
        if (ContrastRatio(candidate, background) >= kDisabledTextContrast)
            return candidate;
    }
    // No mix held the level, so the text is not dimmed at all.
    return base;
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 offsets keep black from dividing by zero: white on black is 1.05 / 0.05 = 21, and
    // equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableText(const QColor& text, const QColor& background) {
    if (ContrastRatio(text, background) >= kTextContrast)
        return text;
    // The colour is swapped outright, with none of its hue kept; ReadableAccent mixes instead.
    return betterOfBlackAndWhite(background);
}

QColor ReadableAccent(const QColor& accent, const QColor& background) {
    if (ContrastRatio(accent, background) >= kTextContrast)
        return accent;
    const QColor towards = betterOfBlackAndWhite(background);
    // Steps go 0.1 to 0.9 of the way, so the first mix that reads is the one that keeps the most
    // of the accent's hue.
    for (int step = 1; step < 10; ++step) {
        const QColor candidate = mixed(accent, towards, step / 10.0);
        if (ContrastRatio(candidate, background) >= kTextContrast)
            return candidate;
    }
    return towards;
}

void KeepWidgetTextReadable(QWidget* widget) {
    if (!widget)
        return;
    const bool buttonFace = qobject_cast<QPushButton*>(widget) || qobject_cast<QToolButton*>(widget);
    const QPalette::ColorRole textRole = buttonFace ? QPalette::ButtonText : QPalette::WindowText;
    QColor background;
    if (buttonFace) {
        background = widget->palette().color(QPalette::Active, QPalette::Button);
    } else {
        // Climbs past children that do not paint their own background, up to the first one that
        // does or up to the window, whose Window colour is what actually shows behind the text.
        const QWidget* behind = widget;
        while (behind->parentWidget() && !behind->autoFillBackground() && !behind->isWindow())
            behind = behind->parentWidget();
        background = behind->palette().color(QPalette::Active, QPalette::Window);
    }
    QPalette palette = widget->palette();
    bool changed = false;
    // Only the active and inactive groups are adjusted; the disabled colour is left to the style
    // or to KeepDisabledTextReadable.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor shown = palette.color(group, textRole);
        const QColor readable = ReadableAccent(shown, background);
        if (readable != shown) {
            palette.setColor(group, textRole, readable);
            changed = true;
        }
    }
    // setPalette is called only on a change, so a widget whose text already reads keeps its
    // inherited palette.
    if (changed)
        widget->setPalette(palette);
}

void KeepTextReadable(QPalette& palette) {
    constexpr std::pair<QPalette::ColorRole, QPalette::ColorRole> kPairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto& [text, background] : kPairs) {
            const QColor shown = palette.color(group, text);
            // Each text role is checked against its own background in the same group, so a fixed
            // Window colour cannot hide WindowText even when Base is left as it was.
            const QColor readable = ReadableText(shown, palette.color(group, background));
            if (readable != shown)
                palette.setColor(group, text, readable);
        }
    }
}

void KeepDisabledTextReadable(QPalette& palette) {
    constexpr std::pair<QPalette::ColorRole, QPalette::ColorRole> kPairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
    };
    for (const auto& [text, background] : kPairs) {
        const QColor behind = palette.color(QPalette::Disabled, background);
        // A disabled colour that already holds 3.0 is kept, even when it is brighter than a dimmed
        // one would be.
        if (ContrastRatio(palette.color(QPalette::Disabled, text), behind) >= kDisabledTextContrast)
            continue;
        // The new disabled colour is derived from the active text colour, not from the failing
        // disabled one, so that it follows what the enabled text shows.
        palette.setColor(QPalette::Disabled, text,
                         readableDisabled(palette.color(QPalette::Active, text), behind));
    }
}

QColor ToQColor(WinColor colour, const QPalette& palette) {
    const quint32 value = quint32(colour);
    if ((value >> 24) == kSystemColourTag) {
        // A tagged value with an unknown index falls through to be read as a plain colour.
        if (const auto role = roleOfSystemColour(value & 0xFFu))
            return palette.color(role->group, role->role);
    }
    return QColor::fromRgba(WinColorToRgb(colour));
}

QColor ToQColor(WinColor colour) {
    return ToQColor(colour, QApplication::palette());
}

QColor ToQColor(WinColor colour, const QWidget* widget) {
    return ToQColor(colour, QApplication::palette(widget));
}

void SetWindowColor(QWidget* widget, WinColor colour) {
    // -1 is the layout's "as designed" value; the widget's palette is not touched at all.
    if (!widget || colour == -1)
        return;
    QPalette palette = widget->palette();
    // The colour is resolved against the desktop palette for the widget's class, so applying a
    // second layout reads system colours afresh.
    palette.setColor(QPalette::Window, ToQColor(colour, widget));
    // Text is repaired after the background is set, because the check needs the new Window colour.
    KeepTextReadable(palette);
    KeepDisabledTextReadable(palette);
    widget->setPalette(palette);
    // Without auto-fill a plain QWidget does not paint its Window role, and the colour would not
    // show.
    widget->setAutoFillBackground(true);
}

// No auto-fill here: fields and lists paint their Base role themselves.
void SetFieldColor(QWidget* widget, WinColor colour) {
    if (!widget || colour == -1)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, ToQColor(colour, widget));
    KeepTextReadable(palette);
    KeepDisabledTextReadable(palette);
    widget->setPalette(palette);
}

void SetTextColor(QWidget* widget, WinColor colour) {
    if (!widget || colour == -1)
        return;
    QPalette palette = widget->palette();
    const QColor color = ToQColor(colour, widget);
    // Only system colours are judged against the background; a plain layout colour is used even if
    // it reads poorly.
    const auto over = [&palette, &color, colour](QPalette::ColorRole background) {
        return isSystemColour(colour) ? ReadableText(color, palette.color(QPalette::Active, background))
                                      : color;
    };
    const QColor windowText = over(QPalette::Window);
    const QColor text = over(QPalette::Base);
    // The disabled text follows too, dimmed, or a locked window would show it in the style's grey.
    palette.setColor(QPalette::Active, QPalette::WindowText, windowText);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, windowText);
    palette.setColor(QPalette::Active, QPalette::Text, text);
    palette.setColor(QPalette::Inactive, QPalette::Text, text);
    // Disabled colours are derived from the final active colours over the disabled backgrounds, so
    // a locked form dims the layout's colour rather than falling back to the style's grey.
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     readableDisabled(windowText, palette.color(QPalette::Disabled, QPalette::Window)));
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     readableDisabled(text, palette.color(QPalette::Disabled, QPalette::Base)));
    widget->setPalette(palette);
}

} // namespace vantrel
