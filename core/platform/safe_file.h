#pragma once

#include "core/util/error.h"

#include <QByteArrayView>
#include <QString>

// Writing the user's files without leaving half a file behind. Every error is a FileError whose key is
// one of the texts below, so that a caller can translate it.
namespace vantrel {

// Message keys (the program's own wording; the language files translate them).
inline const QString kCannotWriteFile = QStringLiteral("Nie można zapisać pliku %1: %2");

// Replaces the file at path with bytes: afterwards it holds either all of them or, after an error, its
// old content. The bytes go to a temporary file beside it that is renamed over it once written, flushed
// and synced.
void WriteFileAtomically(const QString& path, QByteArrayView bytes);

} // namespace vantrel
