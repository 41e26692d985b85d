#pragma once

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

} // namespace vantrel
