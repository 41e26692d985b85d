#pragma once

#include "core/config/layout.h"

#include <QColor>
#include <QPalette>

class QWidget;

// Colours of the layout file (Windows form) on Qt widgets.
namespace vantrel {

// Windows system colours (top byte 0x80) follow the desktop's palette here, so a default layout looks
// native; plain colours are taken as they are.
QColor ToQColor(WinColor colour, const QPalette& palette);
QColor ToQColor(WinColor colour); // against the application's palette
// Against the desktop's palette for widget's kind: a system colour is the desktop's, never what a
// layout applied before made of the widget's own palette.
QColor ToQColor(WinColor colour, const QWidget* widget);

// The contrast ratio of two colours (1 for equal colours, 21 for black on white), by relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);
// The least contrast text keeps over its background (the WCAG level for normal text).
inline constexpr double kTextContrast = 4.5;
// text when it reads over background, else black or white, whichever reads better.
QColor ReadableText(const QColor& text, const QColor& background);
// accent when it reads over background, else accent mixed towards black or white (whichever reads
// better) just far enough to read: a designed text colour keeps as much of its hue as it can.
QColor ReadableAccent(const QColor& accent, const QColor& background);
// Keeps a label's or button's own text colour readable over what is behind it (its own background when it
// fills one, else its window's or panel's; a push button's face): a designed colour such as a maroon
// caption is lightened on a dark desktop. A widget that already reads is left alone.
void KeepWidgetTextReadable(QWidget* widget);
// Gives the text colours of palette (window text, field text, button text, tool tip text) that much
// contrast over their backgrounds, in the active and inactive groups: a layout's fixed background under
// the desktop's text colours (silver forms on a dark desktop) would otherwise hide the text.
void KeepTextReadable(QPalette& palette);

// The least contrast disabled text keeps over its background: dimmer than enabled text, still readable.
inline constexpr double kDisabledTextContrast = 3.0;
// Gives the disabled text colours of palette (window text, field text, button text) at least that
// contrast over their backgrounds; a colour that has it already stays.
void KeepDisabledTextReadable(QPalette& palette);

// The background of a form or panel (children that do not set their own follow it); -1 leaves it as
// designed. The text over it stays readable.
void SetWindowColor(QWidget* widget, WinColor colour);
// The background of an input field or list; -1 leaves it as designed. The text in it stays readable.
void SetFieldColor(QWidget* widget, WinColor colour);
// The text colour of a widget and its children, and a dimmed one for disabled text; -1 leaves it as
// designed. Backgrounds set here keep their disabled text readable. A system colour (the desktop's text
// colour) that does not read over the widget's background gives way; a plain colour is the layout's
// own choice and stays.
void SetTextColor(QWidget* widget, WinColor colour);

} // namespace vantrel
