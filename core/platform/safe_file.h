#pragma once

#include "core/util/error.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

class QFile;
class QSaveFile;

// Reading and writing the user's files: only regular files are opened, and a write never leaves half a
// file behind. Every error is a FileError whose key is
// one of the texts below, so that a caller can translate it.
namespace vantrel {

// Message keys (the program's own wording; the language files translate them).
inline const QString kCannotWriteFile = QStringLiteral("Nie można zapisać pliku %1: %2");
inline const QString kWriteNotRegularFile =
    QStringLiteral("Nie można zapisać pliku %1: to nie jest zwykły plik (folder, potok lub urządzenie).");
inline const QString kWriteHardLinked =
    QStringLiteral("Nie można zapisać pliku %1: plik ma %2 dowiązania twarde, które zapis by rozdzielił; "
                   "zapisz do innego pliku.");
inline const QString kCannotReadFile = QStringLiteral("Nie można odczytać pliku %1: %2");
inline const QString kReadNotRegularFile =
    QStringLiteral("Nie można odczytać pliku %1: to nie jest zwykły plik (folder, potok lub urządzenie).");
inline const QString kWriteOwnerNotKept = QStringLiteral(
    "Nie można zapisać pliku %1: nie da się zachować jego właściciela (%2); zapisz do innego pliku.");

// Why a file could not be opened, read or written, in the user's words: a message key that says what to
// do, from the system's error number. detail (the system's own text) is kept only for errors without a
// plainer reason. Thrown as the cause of a FileError, so that the language file translates both.
Error FileFailure(int errorNumber, const QString& detail = {});

// Both names lead to one existing file (through links, or by letter case on a file system that ignores
// it).
bool IsSameFile(const QString& a, const QString& b);

// Opens file read-only on path when that is a regular file (also through a symbolic link). Opening
// never blocks: a named pipe, a device or a folder is refused at once instead of waited on.
void OpenRegularFile(QFile& file, const QString& path);

// Replaces the file at path with bytes: afterwards it holds either all of them or, after an error, its
// old content. The bytes go to a temporary file beside it that is renamed over it once written, flushed
// and synced. Only a regular file (also through a symbolic link) or a new path is written; a file in
// place keeps its owner, group and permissions. A file with other hard links is refused, since the
// rename would cut it off from them, and so is one whose owner cannot be kept.
void WriteFileAtomically(const QString& path, QByteArrayView bytes);

// WriteFileAtomically in pieces, for content made as it is written (a large file need not be held
// whole): the checks and the temporary file come with the constructor, each write() adds bytes, and
// commit() puts the file in place. Destroyed without commit(), or after any error, it leaves the old
// file as it was and removes the temporary one.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(QByteArrayView bytes);
    void commit();

private:
    [[noreturn]] void fail(const QString& key, const Error& reason);

    QString path_;
    std::unique_ptr<QSaveFile> file_;
};

} // namespace vantrel
