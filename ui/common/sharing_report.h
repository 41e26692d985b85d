#pragma once

#include "core/config/options.h"
#include "core/dictionary/dictionary_store.h"

#include <QStringList>

// Telling the user what a save kept of another program's changes to a shared file (the settings, the
// dictionary) where this program had changed the same entry differently.
namespace vantrel {

class ProgramContext;

// One line per conflict: the entry, the value kept in the file and this program's value that was not saved.
QStringList SettingsConflictLines(const ProgramContext& context, const SettingsSaveResult& saved);
QStringList DictionaryConflictLines(const ProgramContext& context, const DictionaryStore::SaveReport& report);

// One information box listing both kinds (either may be empty; nothing is shown when both are).
void ShowSharingConflicts(const ProgramContext& context, const QStringList& settingsLines,
                          const QStringList& dictionaryLines);

} // namespace vantrel
