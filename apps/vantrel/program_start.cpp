#include "apps/vantrel/program_start.h"

#include "core/util/error.h"
#include "core/util/text_utils.h"

#include <QApplication>
#include <QMainWindow>

namespace vantrel::app {

void ConfigureApplication(QApplication& application) {
    application.setOrganizationName(QStringLiteral("Tervane"));
    application.setApplicationName(QStringLiteral("Vantrel"));
    application.setApplicationDisplayName(QStringLiteral("Vantrel"));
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

std::unique_ptr<QMainWindow> StartupState::createMainWindow() const {
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("TfmGlownyST"));
    window->setWindowTitle(captionText_);
    window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    window->setMinimumSize(480, 500);
    window->resize(481, 500);
    return window;
}

} // namespace vantrel::app
