#pragma once

#include <Qt>

// The caption-bar buttons of each kind of window, said exactly. Without CustomizeWindowHint Qt and the
// window manager add their default buttons (a maximise button among them) whatever else the flags ask.
namespace vantrel {

// The main window: it can be minimised and closed, never maximised.
constexpr Qt::WindowFlags kMainWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                             Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                             Qt::WindowCloseButtonHint;

// Dialogs and message boxes: a title and a close button, no minimise or maximise button.
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// A dialog with a fixed border: kDialogFlags that the user cannot resize either (with setFixedSize).
constexpr Qt::WindowFlags kFixedDialogFlags = kDialogFlags | Qt::MSWindowsFixedSizeDialogHint;

} // namespace vantrel
