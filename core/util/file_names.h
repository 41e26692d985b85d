#pragma once

#include <QString>

// Folder and extension parts of a file name. Only '/' separates folders here: on this platform a
// backslash is an ordinary character of a name. (RemoveExtension in text_utils.h keeps its own rule of
// cutting the whole text at its last full stop.)
namespace vantrel {

// A full file name split at its last folder separator: the folder keeps the separator. A name without
// a folder gives an empty folder.
struct SplitName {
    QString folder;
    QString fileName;
};
SplitName SplitFullName(const QString& fullName);

// Position of the full stop that starts the extension of the file-name part, or -1. Dots in folder
// names never count; a leading dot (".nfo") does.
qsizetype FileNameExtensionDot(const QString& fullName);

// The extension of the file-name part including its full stop (letter case kept), or empty.
QString FileNameExtension(const QString& fullName);

// The full name without the extension of its file-name part; a dotted folder above a file without
// extension stays intact.
QString RemoveFileNameExtension(const QString& fullName);

} // namespace vantrel
