#pragma once

#include "core/util/error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

class QFile;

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
inline const QString kWriteLinkRefused =
    QStringLiteral("Nie można zapisać pliku %1: w jego miejscu stoi dowiązanie symboliczne, którego program "
                   "nie zastąpi ani nie użyje; usuń je i spróbuj ponownie.");
inline const QString kWriteForeignLink = QStringLiteral(
    "Nie można zapisać pliku %1: to dowiązanie symboliczne lub folder, w którym leży, należy do "
    "innego użytkownika.");
// Why a file could not be opened, read or written (the last argument of kCannotReadFile and
// kCannotWriteFile): what happened and what the user can do about it.
inline const QString kCauseNoSpace =
    QStringLiteral("brak miejsca na dysku; zwolnij miejsce i spróbuj ponownie");
inline const QString kCauseReadOnly =
    QStringLiteral("nośnik jest tylko do odczytu; zapisz plik w innym miejscu");
inline const QString kCauseNoPermission =
    QStringLiteral("brak uprawnień; zmień prawa dostępu lub wybierz inny folder");
inline const QString kCauseTooLarge =
    QStringLiteral("plik byłby większy, niż system pozwala; zapisz go na innym dysku");
inline const QString kCauseNoFolder =
    QStringLiteral("plik lub jego folder nie istnieje; sprawdź nazwę i położenie pliku");
inline const QString kCauseIsFolder = QStringLiteral("to jest folder, nie plik; wybierz plik");
inline const QString kCauseNameTooLong =
    QStringLiteral("nazwa pliku jest za długa; skróć nazwę pliku lub folderu");
inline const QString kCauseNoResources =
    QStringLiteral("brak wolnych zasobów systemu; zamknij inne programy i spróbuj ponownie");
inline const QString kCauseBusy =
    QStringLiteral("plik jest zajęty przez inny program; zamknij go i spróbuj ponownie");
inline const QString kCauseMedium = QStringLiteral("błąd nośnika; sprawdź dysk i spróbuj ponownie");
inline const QString kCauseSystem = QStringLiteral("błąd systemu (%1); sprawdź plik i spróbuj ponownie");

// How a write treats a symbolic link that stands at its path.
enum class LinkRule {
    // A name the user chose (Save as, -o): the link is written through, so its target gets the new
    // content, but only when the link and the folder holding it belong to the user.
    FollowOwn,
    // A name the program makes itself (NFO files, downloads): a link there is refused, never followed.
    Refuse,
};

// Why a file could not be opened, read or written, in the user's words: one of the causes above, from the
// system's error number. detail (the system's own text) is kept only for errors without a plainer reason.
// Thrown as the cause of a FileError, so that the language file translates both.
Error FileFailure(int errorNumber, const QString& detail = {});

// Creates a new, empty file with an unpredictable name that begins with prefix in folder, never an
// existing name and never through a link (O_CREAT | O_EXCL | O_NOFOLLOW). Returns its descriptor, or -1
// with errno set; created receives the full name.
int CreateUniqueFile(const QString& folder, const QString& prefix, int mode, QString* created);

// Both names lead to one existing file (through links, or by letter case on a file system that ignores
// it).
bool IsSameFile(const QString& a, const QString& b);

// Opens file read-only on path when that is a regular file (also through a symbolic link). Opening
// never blocks: a named pipe, a device or a folder is refused at once instead of waited on.
void OpenRegularFile(QFile& file, const QString& path);

// Replaces the file at path with bytes: afterwards it holds either all of them or, after an error, its
// old content. The bytes go to a temporary file beside it that is renamed over it once written, flushed
// and synced. Only a regular file (also through a symbolic link, as links allows) or a new path is
// written; a file in place keeps its owner, group and permissions. A file with other hard links is
// refused, since the rename would cut it off from them, and so is one whose owner cannot be kept.
// Errors name the file and, where it is known, the cause (a full disk, a read-only medium ...).
void WriteFileAtomically(const QString& path, QByteArrayView bytes, LinkRule links = LinkRule::FollowOwn);

// WriteFileAtomically in pieces, for content made as it is written (a large file need not be held
// whole): the checks and the temporary file come with the constructor, each write() adds bytes, and
// commit() puts the file in place. Destroyed without commit(), or after any error, it leaves the old
// file as it was and removes the temporary one.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path, LinkRule links = LinkRule::FollowOwn);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(QByteArrayView bytes);
    void commit();

private:
    [[noreturn]] void fail(const QString& key, const Error& reason);
    [[noreturn]] void failWithCause(int error);
    void discard() noexcept;

    QString path_;   // as given, for messages
    QString target_; // the file replaced: path_, or the target of the user's link there
    QString temporary_;
    int fd_ = -1;
};

} // namespace vantrel

// --- file identity ---------------------------------------------------------------------------------
namespace vantrel {

// What a file was when the program read or wrote it, so that a later save can tell whether another
// program changed it meanwhile. The hash is of the bytes the program itself read or wrote, not of the
// file at some other moment.
struct FileIdentity {
    bool known = false; // false: nothing recorded (a new document); every check then passes
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray sha256;
};

enum class FileChange {
    Unchanged,
    Changed, // other bytes than those recorded (also a file put in its place, or one that appeared)
    Deleted, // the file that was read is gone
};

// The identity of path as it is now on disk, with the hash of bytes, the bytes just read from it or
// written to it.
FileIdentity IdentityOfBytes(const QString& path, QByteArrayView bytes);
// The same with the SHA-256 of those bytes already made (for content written in pieces).
FileIdentity IdentityWithHash(const QString& path, const QByteArray& sha256);
// The same for an open regular file: its whole content is read from the start (in blocks) and hashed;
// the position is at the start afterwards. Throws FileError when it cannot be read.
FileIdentity IdentityOfOpenFile(QFile& file);
// Compares the file at path with what was recorded. The size or the presence decide at once; otherwise
// the bytes are read and hashed, so neither a coarse modification time nor a file replaced by another
// with the same bytes misleads it.
FileChange CompareFileIdentity(const QString& path, const FileIdentity& recorded);

} // namespace vantrel
