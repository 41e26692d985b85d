#pragma once

#include <QString>

namespace vantrel {

// A named marker that tells other processes "a program of this name runs". Any number of processes may
// hold the same name at once; it exists while at least one of them does, and vanishes with the last one
// even when that one is killed. Names are single path segments such as "subtitlemutex".
class NamedMutex {
public:
    // Holds the name for the object's life. Throws PlatformError when the runtime folder is unsafe or
    // the lock cannot be taken.
    explicit NamedMutex(const QString& name);
    NamedMutex(const QString& name, const QString& runtimeFolder);
    ~NamedMutex();

    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    const QString& name() const { return name_; }

    // Some process holds the name. Throws PlatformError for an invalid name or an unsafe runtime folder.
    static bool exists(const QString& name);
    static bool exists(const QString& name, const QString& runtimeFolder);

    static QString lockFilePath(const QString& name, const QString& runtimeFolder);

private:
    QString name_;
    int fd_ = -1;
};

} // namespace vantrel
