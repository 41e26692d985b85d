#pragma once

#include <QMessageBox>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Window placement and the standard message dialog with its fixed Polish button captions.
namespace vantrel {

// Centres the window on its parent without activating, resizing or restacking it; a window does not leave
// the available area of its screen for it.
void CenterInParent(QWidget* window);

// The rectangle moved, and made smaller where it is larger, into area: a window placed there is wholly in
// view. It keeps at least minimum; when even that does not fit, its top-left corner stays in the area.
QRect ClampToArea(const QRect& rect, const QRect& area, const QSize& minimum = {});

// The available area (without panels) of the screen that holds the rectangle's centre, or that it
// overlaps most, else of the primary screen; empty when there is no screen.
QRect AvailableAreaFor(const QRect& rect);

// Removes (hide = true) or restores the caption bar; the client area keeps its size and the window its place.
void SetCaptionHidden(QWidget* window, bool hide);

// The platform's message dialog with Polish button captions; returns the button pressed.
QMessageBox::StandardButton ShowStandardDialog(const QString& caption, const QString& message,
                                               QMessageBox::Icon type, QMessageBox::StandardButtons buttons,
                                               QWidget* parent = nullptr);

// ShowStandardDialog with the caption "ERROR", the error icon and an Ok button.
void ShowErrorText(const QString& message, QWidget* parent = nullptr);

// The caption ShowStandardDialog gives a standard button (empty for buttons it does not rename).
QString StandardButtonCaption(QMessageBox::StandardButton button);

} // namespace vantrel
