/*
 * Builds the text that tells the user where a save kept another program's value in a shared file
 * over this program's own. SettingsConflictLines and DictionaryConflictLines turn each conflict of
 * a save report into one line through ConflictLine. ShowSharingConflicts puts the two lists under
 * their own headings in a single information box.
 */
#include "ui/common/sharing_report.h"

#include "ui/common/message_box.h"
#include "ui/common/program_context.h"

namespace vantrel {

namespace {

// The pattern itself is the message key, so a language file can reword it or reorder the
// placeholders; arg fills %1 with the entry, %2 with the kept value and %3 with the dropped one.
QString ConflictLine(const ProgramContext& context, const QString& entry, const QString& kept,
                     const QString& dropped) {
    return context.LookupMessage(QStringLiteral("%1: zachowano \"%2\", nie zapisano \"%3\""))
        .arg(entry, kept, dropped);
}

} // namespace

QStringList SettingsConflictLines(const ProgramContext& context, const SettingsSaveResult& saved) {
    QStringList lines;
    for (const SettingsSaveResult::Conflict& c : saved.conflicts)
        lines.append(ConflictLine(context, c.key, c.keptValue, c.droppedValue));
    return lines;
}

QStringList DictionaryConflictLines(const ProgramContext& context,
                                    const DictionaryStore::SaveReport& report) {
    QStringList lines;
    for (const DictionaryStore::SaveReport::Conflict& c : report.conflicts)
        lines.append(ConflictLine(context, c.find, c.keptReplacement, c.droppedReplacement));
    return lines;
}

void ShowSharingConflicts(const ProgramContext& context, const QStringList& settingsLines,
                          const QStringList& dictionaryLines) {
    // With no conflicts of either kind no box appears at all.
    if (settingsLines.isEmpty() && dictionaryLines.isEmpty())
        return;
    QStringList text;
    if (!settingsLines.isEmpty()) {
        text.append(context.LookupMessage(
            QStringLiteral("Inny program zapisał plik ustawień po jego wczytaniu. Jego wartości zachowano, "
                           "także tam, gdzie ten program zmienił je inaczej:")));
        text.append(settingsLines);
    }
    if (!dictionaryLines.isEmpty()) {
        // The blank line separates the two blocks only when the settings block came first.
        if (!text.isEmpty())
            text.append(QString());
        text.append(context.LookupMessage(
            QStringLiteral("Inny program zapisał słownik po jego wczytaniu; zmiany połączono. Tam, gdzie "
                           "oba zmieniły zamianę frazy inaczej, zachowano zapisaną przez tamten program:")));
        text.append(dictionaryLines);
    }
    // The headings and lines are joined with newlines into one box text, shown with the single Ok
    // button.
    ShowKomunikat(context, MessageIcon::Information, context.LookupMessage(QStringLiteral("Informacja")),
                  text.join(u'\n'), {ButtonKind::Ok});
}

} // namespace vantrel
