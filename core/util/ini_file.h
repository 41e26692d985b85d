#pragma once

#include "core/util/error.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A settings file with the behaviour of Windows profile files: section and key names compared without
// regard to letter case, the caller's default for anything missing, keys of a section in file order,
// writing one key keeps every other line of the file, booleans written "1"/"0" and read as integers.
// The file is Windows-1250 text (UTF-8 when it carries a BOM or is valid multi-byte UTF-8).
namespace vantrel {

// A settings or language file is a few kilobytes; one larger than this is refused rather than read for
// half a minute into gigabytes of memory: it reads as empty and is never written.
inline constexpr qint64 kMaxIniFileBytes = 16 * 1024 * 1024;
// %1 the file, %2 its size and %3 the limit in MB.
inline const QString kIniFileTooLarge = QStringLiteral(
    "Plik %1 ma %2 MB; pliki ustawień i języków większe niż %3 MB nie są wczytywane ani zapisywane.");
// %1 the file, %2 the number of bytes.
inline const QString kIniFileStrayBytes =
    QStringLiteral("Plik %1 zawiera bajty, które nie są tekstem w jego kodowaniu (%2); nie został "
                   "zapisany, by ich nie zastąpić. Popraw go w edytorze tekstu.");

class IniFile {
public:
    // Reads the file now; a missing or unreadable file behaves as an empty one.
    explicit IniFile(QString path);
    ~IniFile(); // writes pending changes (errors are lost there: call Flush to see them)
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& path() const;

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    QStringList ReadSection(const QString& section) const; // key names in file order
    QStringList ReadSections() const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Writes pending changes atomically; false with *error set on failure. A file that could not be
    // read, or that holds bytes which are no text in its encoding, is never written.
    bool Flush(QString* error = nullptr);
    bool isDirty() const;

    // Why the file was read as empty although it exists (unreadable, too large); none when it was read.
    const std::optional<FileError>& readFailure() const;
    // Bytes of the file that were no text in its encoding (a UTF-8 file with a BOM and stray bytes).
    qsizetype strayBytes() const;
    // The error Flush gives for such a file.
    FileError strayBytesError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vantrel
