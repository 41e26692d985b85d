#pragma once

#include "apps/common/command_line.h"
#include "core/platform/app_paths.h"
#include "core/platform/named_mutex.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QCoreApplication;
class QWidget;

namespace vantrel {
class ProgramContext;
class SubtitleEditorLauncher;
class TfmGlownyST;
} // namespace vantrel

namespace vantrel::app {

class ProgramTarget;

// Names the application: title "Vantrel", organisation "Tervane" (which places the per-user folders).
void ConfigureApplication(QCoreApplication& application);

// What the command line asks for. Only arguments beginning with "--" (before a lone "--") are options,
// so a file named "-x" still opens; an option the program does not know is an error, not a file.
struct CommandLine {
    enum class Action { Window, Edit, Help, Version, PrintPaths, Error };
    Action action = Action::Window;
    bool quitAfterShow = false;
    QString screenshot;  // one picture of the main window into this file
    QString screenshots; // every documentation picture into this folder
    QString editFile;    // --edit FILE: the subtitle editor alone
    QStringList files;
    // For Action::Error: the message key and its argument (the offending option).
    QString errorKey;
    QString errorArgument;

    // True when the program answers without any window (and needs no display).
    bool windowless() const {
        return action == Action::Help || action == Action::Version || action == Action::PrintPaths ||
               action == Action::Error;
    }
};

// Parses the arguments after the program's name. With skipToolkitOptions the toolkit's own options
// ("-platform offscreen", "--style=fusion" ...) are passed over, as they are on the raw command line
// before the toolkit has taken them out.
CommandLine ParseCommandLine(const QStringList& arguments, bool skipToolkitOptions);

// The usage text of "Vantrel --help", through lookup (the language file's message lookup).
QString UsageText(const std::function<QString(const QString&)>& lookup);

// The lookup of the user's language (the "Lang" of the settings file in the program folder) for texts
// printed before any window exists.
std::function<QString(const QString&)> SettingsLanguageLookup(const AppPaths& paths);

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
