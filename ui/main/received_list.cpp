/*
 * Reads and writes received file-list texts through the ipc helpers, and decides whether a
 * received name may become a list entry.
 */
#include "ui/main/received_list.h"

#include "ipc/copy_data.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel {

QStringList SplitReceivedList(const QString& text) {
    return ipc::SplitFileList(text);
}

QString JoinReceivedList(const QStringList& names) {
    return ipc::BuildFileListText(names);
}

QString RefusedReceivedName(const QString& name) {
    if (name.isEmpty())
        return {};
    // An empty name returns no refusal text. A relative name is refused before any check of the
    // file system is made.
    if (!QDir::isAbsolutePath(name))
        return QStringLiteral("Nazwa pliku nie jest ścieżką bezwzględną.");
    // A name containing U+FFFD is refused only when no such file exists, so a real file whose name
    // holds that character still passes.
    if (name.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(name))
        return QStringLiteral("Nazwa pliku nie była zapisana w UTF-8 i nie wskazuje żadnego pliku.");
    return {};
}

} // namespace vantrel
