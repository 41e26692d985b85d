#include "apps/vantrel/program_start.h"
#include "apps/vantrel/program_target.h"

#include "apps/vantrel/editor_launcher.h"

#include "core/util/error.h"
#include "core/util/text_utils.h"
#include "ipc/copy_data.h"
#include "ui/common/options_dialog.h"
#include "ui/common/program_context.h"
#include "ui/main/main_window.h"
#include "ui/main/subtitle_editor_launcher.h"
#include "ui/main/updater.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

namespace vantrel::app {

void ConfigureApplication(QApplication& application) {
    application.setOrganizationName(QStringLiteral("Tervane"));
    application.setApplicationName(QStringLiteral("Vantrel"));
    // No display name of its own: the platform would append it to every window's caption, and each
    // caption is the window's own text. The desktop entry names the program.
    application.setApplicationVersion(QStringLiteral(VANTREL_VERSION_TEXT));
}

QString ProgramVersion(const QString& executable) {
    const QString embedded = GetFileVersion(executable);
    if (!embedded.isEmpty() && embedded != QLatin1String("0.0.0.0"))
        return embedded;
    return QStringLiteral(VANTREL_VERSION_TEXT);
}

QString CaptionText(const QString& version) {
    return QStringLiteral("Vantrel v") + version + QLatin1Char(' ');
}

StartupState::StartupState(const QString& executable, AppPaths paths)
    : version_(ProgramVersion(executable)), captionText_(CaptionText(version_)), paths_(std::move(paths)),
      canWrite_(paths_.CanWrite()) {
    try {
        mutex_.emplace(QLatin1String(kMutexName));
    } catch (const Error& e) {
        mutexError_ = e.message();
    }
}

VantrelProgram::VantrelProgram(const StartupState& state, const QStringList& files)
    : context_(std::make_unique<ProgramContext>(state.paths().programFolder())) {
    context_->CanWrite = state.CanWrite();
    mainWindow_ = std::make_unique<TfmGlownyST>(
        *context_, state.captionText(), state.paths().executableFolder(), state.paths().libraryFolder());
    // Taken against the folder the program was started in, before anything can change the current folder.
    mainWindow_->setCommandLine(ipc::AbsoluteFileNames(files, QDir::currentPath()));

    // The options dialog lives for the run, like the main window; it keeps its designed captions.
    auto* options = new TdlgOptions(*context_, mainWindow_.get());
    optionsDialog_ = options;
    context_->addWindow(options);
    mainWindow_->setOptionsDialog([options] { options->execGeneral(); });
    editorLauncher_ = std::make_unique<EditorLauncher>(*context_);
    mainWindow_->setEditorLauncher(editorLauncher_.get());

    // The update check runs only when the settings file names an address; its notes go beside the
    // settings, the package it fetches to the user's cache.
    const QString folder = state.paths().programFolder();
    const QString log = state.CanWrite() ? QDir(folder).filePath(QStringLiteral("Velmaro.log")) : QString();
    const QString downloads = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                  .filePath(QStringLiteral("updates"));
    mainWindow_->setUpdater(
        new ManifestUpdater(ManifestUpdater::ConfiguredAddress(folder), state.version(), downloads, log));
}

VantrelProgram::~VantrelProgram() {
    mainWindow_.reset();
    context_.reset();
}

void ServeMainWindow(ProgramTarget& target, TfmGlownyST& window) {
    target.setFileListHandler(
        [&window](const QString& text) { return qint64(window.ReceiveFileList(text)); });
    target.setRestoreHandler([&window] { window.RestoreRequest(); });
}

} // namespace vantrel::app
