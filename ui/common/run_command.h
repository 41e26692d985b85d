#pragma once

#include <QString>

#include <functional>

class QWidget;

// The one error boundary of the windows: every command (a button, a menu entry, a drop, a key) runs its
// body through RunCommand, so that no exception leaves a slot.
namespace vantrel {

// Message keys of the errors that carry no message of their own.
inline const QString kOutOfMemoryMessage =
    QStringLiteral("Za mało pamięci, by dokończyć polecenie. Zamknij inne programy lub otwórz mniejszy plik "
                   "i spróbuj ponownie.");
inline const QString kUnexpectedErrorMessage =
    QStringLiteral("Polecenie przerwał nieoczekiwany błąd (%1). Zapisz swoją pracę i spróbuj ponownie.");
inline const QString kUnknownErrorMessage =
    QStringLiteral("Polecenie przerwał nieznany błąd. Zapisz swoją pracę i spróbuj ponownie.");

// Runs command. A vantrel::Error or any other exception ends it: what was done stays done, and the
// program's error box (error icon, caption "Błąd" through the language file, the error's text in the
// user's language as the CLI gives it, Ok, the layout's message-box colours) is shown over window. The
// context is the one attached to window or a parent of it; without one the box keeps its Polish captions and
// designed colours. Returns true when the command ran to its end.
bool RunCommand(QWidget* window, const std::function<void()>& command);

// The text of the exception being handled, its key put through lookup (call inside a catch block only;
// without a lookup the program's own Polish wording). Errors without a message of their own (out of
// memory, a library's exception) get one that says what to do.
QString CurrentExceptionText(const std::function<QString(const QString&)>& lookup = {});

} // namespace vantrel
