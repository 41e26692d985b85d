#pragma once

#include "core/util/error.h"

#include <QString>
#include <QStringList>

// The language of the CLI's messages, chosen as the window chooses its own: through the language files.
namespace vantrel::cli {

// Takes "--lang NAME" (a name from LanguageVT, or the path of a .lng file) out of args and loads that
// language; without it, Polish when the system locale is Polish and English otherwise. Returns an error
// text (already in the chosen language where possible) when NAME leads to no language file.
QString ChooseLanguage(QStringList& args);

// A message in the chosen language: the language file's translation of key, or key itself.
QString Tr(const QString& key);
// An engine error in the chosen language, its arguments filled in after the lookup.
QString Tr(const Error& error);

// message as one line about the file at path: prefixed with the path unless it names it already.
QString AboutFile(const QString& path, const QString& message);

// Qt's own diagnostics (a failed stat() and the like) are not the command's output: they are dropped
// unless VANTREL_QT_MESSAGES is set in the environment.
void KeepQtMessagesOff();

} // namespace vantrel::cli
