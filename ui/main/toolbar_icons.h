#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace vantrel {

enum class ToolbarIconKind { Exit, Clear, Rename, Edit, Export, Options, Switch, AddFiles, Remove, Download };

// The icon of a command: the desktop theme's when the theme has a picture for every command, else the
// drawn set (a bare system has no theme), so the toolbar never shows empty or mismatched buttons.
QIcon ToolbarIcon(ToolbarIconKind kind);
// The drawn icon alone: drawn afresh for every size and screen scale, as a vector picture is.
QIcon DrawnToolbarIcon(ToolbarIconKind kind);
// The drawn picture at exactly this many device pixels.
QPixmap DrawnToolbarPixmap(ToolbarIconKind kind, QSize pixels);

} // namespace vantrel
