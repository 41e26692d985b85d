#pragma once

#include "core/platform/app_paths.h"
#include "core/platform/named_mutex.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QApplication;
class QWidget;

namespace vantrel {
class ProgramContext;
class SubtitleEditorLauncher;
class TfmGlownyST;
} // namespace vantrel

namespace vantrel::app {

class ProgramTarget;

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

    static constexpr const char* kMutexName = "subtitlemutex";

private:
    QString version_;
    QString captionText_;
    AppPaths paths_;
    bool canWrite_ = false;
    std::optional<NamedMutex> mutex_;
    QString mutexError_;
};

// The program's shared state and its windows, created in the program's order (main window first). The
// main window takes the command-line files at its first activation and starts the web update there.
class VantrelProgram {
public:
    VantrelProgram(const StartupState& state, const QStringList& files);
    ~VantrelProgram();
    VantrelProgram(const VantrelProgram&) = delete;
    VantrelProgram& operator=(const VantrelProgram&) = delete;

    ProgramContext& context() { return *context_; }
    TfmGlownyST& mainWindow() { return *mainWindow_; }
    // The options dialog (null until the program has one).
    QWidget* optionsDialog() const { return optionsDialog_; }

private:
    std::unique_ptr<ProgramContext> context_;
    std::unique_ptr<SubtitleEditorLauncher> editorLauncher_;
    std::unique_ptr<TfmGlownyST> mainWindow_;
    QWidget* optionsDialog_ = nullptr;
};

// Relays hand their lists to the main window's "a list was received" and ask it to come back from the
// minimised state through its "restore".
void ServeMainWindow(ProgramTarget& target, TfmGlownyST& window);

} // namespace vantrel::app
