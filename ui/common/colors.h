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

// The background of a form or panel (children that do not set their own follow it); -1 leaves it as
// designed.
void SetWindowColor(QWidget* widget, WinColor colour);
// The background of an input field or list; -1 leaves it as designed.
void SetFieldColor(QWidget* widget, WinColor colour);
// The text colour of a widget and its children; -1 leaves it as designed.
void SetTextColor(QWidget* widget, WinColor colour);

} // namespace vantrel
