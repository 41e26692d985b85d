#pragma once

#include <QString>

namespace vantrel {

// Loads a shared library from one trusted folder only: the file must be named by an absolute path that,
// with every symbolic link resolved, lies inside that folder. No library search path is ever consulted.
class LibraryLoader {
public:
    explicit LibraryLoader(QString folder);
    ~LibraryLoader(); // unloads

    LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;

    // False (with errorString()) for a relative name, a name outside the folder, a missing file or a
    // file the system loader refuses. A loaded library is unloaded first.
    bool load(const QString& absolutePath);
    bool isLoaded() const { return handle_ != nullptr; }

    // The address of an exported C function, nullptr when the library has none of that name.
    using Function = void (*)();
    Function resolve(const char* symbol) const;
    template <typename Fn> Fn resolveAs(const char* symbol) const {
        return reinterpret_cast<Fn>(resolve(symbol));
    }

    void unload();

    const QString& folder() const { return folder_; }
    const QString& fileName() const { return fileName_; }
    const QString& errorString() const { return error_; }

    // The absolute path of a library named by a plain file name inside folder; empty for names that
    // carry a folder or are "." or "..".
    static QString pathInside(const QString& folder, const QString& fileName);

private:
    QString folder_;
    QString fileName_;
    QString error_;
    void* handle_ = nullptr;
};

} // namespace vantrel
