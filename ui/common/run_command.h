#pragma once

#include <QString>

#include <functional>

class QWidget;

// The one error boundary of the windows: every command (a button, a menu entry, a drop, a key) runs its
// body through RunCommand, so that no exception leaves a slot.
namespace vantrel {

// Runs command. A vantrel::Error or any other exception ends it: what was done stays done, and the
// program's error box (error icon, caption "Błąd" through the language file, the error's text, Ok, the
// layout's message-box colours) is shown over window. The context is the one attached to window or a
// parent of it; without one the box keeps its Polish captions and designed colours. Returns true when
// the command ran to its end.
bool RunCommand(QWidget* window, const std::function<void()>& command);

// The text of the exception being handled (call inside a catch block only).
QString CurrentExceptionText();

} // namespace vantrel
