#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Window placement and the standard message dialog with its fixed Polish button captions.
namespace vantrel {

// Centres the window on its parent without activating, resizing or restacking it.
void CenterInParent(QWidget* window);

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
