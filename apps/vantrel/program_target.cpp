#include "apps/vantrel/program_target.h"

#include "apps/vantrel/program_start.h"
#include "ipc/copy_data.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

namespace vantrel::app {

ProgramTarget::ProgramTarget(const StartupState& state, QWidget* mainWindow)
    : server_(QLatin1String(ipc::kMainProgramName)) {
    server_.setIdentity(QLatin1String(ipc::kMainFormName), QApplication::applicationFilePath(),
                        state.captionText());
    restore_ = [mainWindow] {
        RestoreMainWindow(mainWindow);
    };
    QObject::connect(&server_, &ipc::TargetServer::restoreRequested, mainWindow, [this] { restore_(); });
}

void ProgramTarget::setFileListHandler(ipc::TargetServer::FileListHandler handler) {
    server_.setFileListHandler(std::move(handler));
}

void RestoreMainWindow(QWidget* mainWindow) {
    if (!mainWindow->isMinimized())
        return;
    mainWindow->setWindowState(mainWindow->windowState() & ~Qt::WindowMinimized);
    mainWindow->show();
    mainWindow->raise();
    mainWindow->activateWindow();
}

QString PathsReport(const StartupState& state) {
    const AppPaths& paths = state.paths();
    const QString language = paths.findDataFile(QStringLiteral("LanguageVT/Polish.lng"));
    return QStringLiteral("program folder: %1\ncan write: %2\nlanguage files: %3\n")
        .arg(paths.programFolder(), state.CanWrite() ? QStringLiteral("yes") : QStringLiteral("no"),
             language.isEmpty() ? QStringLiteral("(none found)") : QFileInfo(language).absolutePath());
}

} // namespace vantrel::app
