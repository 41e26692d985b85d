#pragma once

#include "core/platform/app_paths.h"
#include "core/platform/named_mutex.h"

#include <QString>

#include <memory>
#include <optional>

class QApplication;
class QMainWindow;

namespace vantrel::app {

// Names the application: title "Vantrel", organisation "Tervane" (which places the per-user folders).
void ConfigureApplication(QApplication& application);

// The version shown in the caption: the executable's embedded version, or the build's own version
// when the file carries none.
QString ProgramVersion(const QString& executable);

// "Vantrel v" + version + " " — the closing space belongs to the text (registry and identity use it too).
QString CaptionText(const QString& version);

// What the program sets up before any window: version and caption, the program folder and its write
// test, and the "subtitlemutex" marker that tells relays this program runs.
class StartupState {
public:
    StartupState(const QString& executable, AppPaths paths);

    const QString& version() const { return version_; }
    const QString& captionText() const { return captionText_; }
    const AppPaths& paths() const { return paths_; }
    bool CanWrite() const { return canWrite_; }
    // False when the marker could not be created (an unsafe runtime folder): the program still runs,
    // but relays cannot find it. mutexError() says why.
    bool holdsMutex() const { return mutex_.has_value(); }
    const QString& mutexError() const { return mutexError_; }

    // The main window as it stands so far: captioned, with its size limits.
    std::unique_ptr<QMainWindow> createMainWindow() const;

    static constexpr const char* kMutexName = "subtitlemutex";

private:
    QString version_;
    QString captionText_;
    AppPaths paths_;
    bool canWrite_ = false;
    std::optional<NamedMutex> mutex_;
    QString mutexError_;
};

} // namespace vantrel::app
