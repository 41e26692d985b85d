/*
 * Decides, before the open subtitle file is written, whether to write it, write it under another
 * name or not write at all. A change or removal of the file on disk is asked about first and
 * settles the matter alone. Only a file that is unchanged on disk is checked for bytes that are no
 * text in its encoding, and a file with neither problem goes straight to Save.
 */
#include "ui/editor/save_check.h"

#include "core/subtitle/subtitle_document.h"
#include "ui/common/message_box.h"
#include "ui/common/program_context.h"

#include <QDir>

namespace vantrel {

namespace {

// Yes keeps the file's name and No asks for another. Any other result, Cancel or a box closed
// without a choice, means nothing is saved.
SaveCheck Ask(const ProgramContext& context, MessageIcon icon, const QString& text) {
    switch (ShowKomunikat(context, icon, context.LookupMessage(QStringLiteral("Pytanie")), text,
                          {ButtonKind::Yes, ButtonKind::No, ButtonKind::Cancel})) {
    case mrYes:
        return SaveCheck::Save;
    case mrNo:
        return SaveCheck::SaveElsewhere;
    default:
        return SaveCheck::Cancel;
    }
}

} // namespace

SaveCheck CheckBeforeSave(const ProgramContext& context, const SubtitleDocument& document) {
    const QString file = QDir::toNativeSeparators(document.path());
    // Each disk case returns its own answer at once, so the question about invalid bytes is never
    // asked on top of it.
    switch (document.fileChangeOnDisk()) {
    case FileChange::Changed:
        return Ask(context, MessageIcon::Warning,
                   context
                       .LookupMessage(QStringLiteral(
                           "Inny program zmienił plik %1 od chwili jego otwarcia lub ostatniego zapisu. "
                           "Zastąpić go (Tak), zapisać pod inną nazwą (Nie), czy nie zapisywać (Anuluj)?"))
                       .arg(file));
    case FileChange::Deleted:
        return Ask(context, MessageIcon::Warning,
                   context
                       .LookupMessage(QStringLiteral(
                           "Inny program usunął lub przeniósł plik %1 od chwili jego otwarcia lub ostatniego "
                           "zapisu. Zapisać go ponownie (Tak), zapisać pod inną nazwą (Nie), czy nie "
                           "zapisywać (Anuluj)?"))
                       .arg(file));
    case FileChange::Unchanged:
        break;
    }
    if (document.invalidBytes() > 0) {
        // The count of bad bytes goes into %1: a file with 3 such bytes shows 3 in the question,
        // and the question icon is used rather than the warning.
        return Ask(context, MessageIcon::Question,
                   context
                       .LookupMessage(QStringLiteral(
                           "Plik zawiera bajty, które nie są tekstem w jego kodowaniu (%1); zapis zastąpi je "
                           "znakiem zastępczym U+FFFD. Zapisać mimo to (Tak), zapisać pod inną nazwą (Nie), "
                           "czy nie zapisywać (Anuluj)?"))
                       .arg(document.invalidBytes()));
    }
    return SaveCheck::Save;
}

} // namespace vantrel
