#pragma once

#include "core/pairing/pairing_lists.h"

#include <QString>
#include <QStringList>

namespace vantrel {

// The open dialog's filters, as the program's file types are named ("Description (*.a; *.b)|*.a; *.b|...").
extern const char* const kFilmFileFilter;
extern const char* const kSubtitleFileFilter;

// The same filters in the form QFileDialog takes: one "Description (*.a *.b)" per entry. Patterns are
// separated by spaces (the dialog would take "*.mpg;" as a pattern), and "*.*" becomes "*" so that files
// without an extension show too.
QStringList FileDialogNameFilters(const QString& filter);

// One dialog filter showing every pattern of filters (in their order, once each, "*" left out), so that
// no kind is hidden by the first entry: "description (*.txt *.sub ...)".
QString EveryKindFilter(const QString& description, const QStringList& filters);

// Where the open dialog for a list starts: the folder of that list's last entry, else of the other list's
// last entry (the files of one film lie together), else the home folder. Never the program's folder,
// which holds no films.
QString OpenDialogFolder(const PairingLists& lists, PairingListKind target);

} // namespace vantrel
