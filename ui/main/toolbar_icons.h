#pragma once

#include <QIcon>

namespace vantrel {

enum class ToolbarIconKind { Exit, Clear, Rename, Edit, Export, Options, Switch, AddFiles, Remove, Download };

// The icon of a command: the desktop theme's when the theme has a picture for every command, else the
// drawn set (a bare system has no theme), so the toolbar never shows empty or mismatched buttons.
QIcon ToolbarIcon(ToolbarIconKind kind);
// The drawn icon alone.
QIcon DrawnToolbarIcon(ToolbarIconKind kind);

} // namespace vantrel
