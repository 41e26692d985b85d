#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// A settings file with the behaviour of Windows profile files: section and key names compared without
// regard to letter case, the caller's default for anything missing, keys of a section in file order,
// writing one key keeps every other line of the file, booleans written "1"/"0" and read as integers.
// The file is Windows-1250 text (UTF-8 when it carries a BOM or is valid multi-byte UTF-8).
namespace vantrel {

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

    // Writes pending changes atomically; false with *error set on failure.
    bool Flush(QString* error = nullptr);
    bool isDirty() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vantrel
