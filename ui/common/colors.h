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

// The contrast ratio of two colours (1 for equal colours, 21 for black on white), by relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);
// The least contrast disabled text keeps over its background: dimmer than enabled text, still readable.
inline constexpr double kDisabledTextContrast = 3.0;
// Gives the disabled text colours of palette (window text, field text, button text) at least that
// contrast over their backgrounds; a colour that has it already stays.
void KeepDisabledTextReadable(QPalette& palette);

// The background of a form or panel (children that do not set their own follow it); -1 leaves it as
// designed.
void SetWindowColor(QWidget* widget, WinColor colour);
// The background of an input field or list; -1 leaves it as designed.
void SetFieldColor(QWidget* widget, WinColor colour);
// The text colour of a widget and its children, and a dimmed one for disabled text; -1 leaves it as
// designed. Backgrounds set here keep their disabled text readable.
void SetTextColor(QWidget* widget, WinColor colour);

} // namespace vantrel
