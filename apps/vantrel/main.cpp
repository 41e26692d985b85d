#include "apps/vantrel/program_start.h"
#include "apps/vantrel/program_target.h"
#include "apps/vantrel/screenshots.h"

#include "core/platform/heap_pages.h"
#include "core/util/error.h"

#include "ui/editor/subtitle_editor.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Help, version, paths and command-line errors need no window and so no display.
int AnswerWithoutWindow(int argc, char** argv, const vantrel::app::CommandLine& line) {
    using Action = vantrel::app::CommandLine::Action;
    QCoreApplication application(argc, argv);
    vantrel::app::ConfigureApplication(application);
    if (line.action == Action::Version) {
        std::printf("Vantrel %s\n",
                    qPrintable(vantrel::app::ProgramVersion(QCoreApplication::applicationFilePath())));
        return 0;
    }
    const vantrel::AppPaths paths = vantrel::AppPaths::forRunningProgram();
    if (line.action == Action::PrintPaths) {
        const vantrel::app::StartupState state(QCoreApplication::applicationFilePath(), paths);
        std::fputs(qPrintable(vantrel::app::PathsReport(state)), stdout);
        return 0;
    }
    const auto lookup = vantrel::app::SettingsLanguageLookup(paths);
    if (line.action == Action::Help) {
        std::fputs(qPrintable(vantrel::app::UsageText(lookup)), stdout);
        return 0;
    }
    std::fprintf(stderr, "Vantrel: %s\n",
                 qPrintable(vantrel::FillMessage(lookup(line.errorKey), {line.errorArgument})));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    vantrel::RequestHugePagesForHeap();
    const vantrel::app::CommandLine raw =
        vantrel::app::ParseCommandLine(vantrel::app::RawArguments(argc, argv), true);
    if (raw.windowless())
        return AnswerWithoutWindow(argc, argv, raw);

    QApplication application(argc, argv);
    vantrel::app::ConfigureApplication(application);
    // Lets the desktop match the window to its entry and icon (share/applications).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tervane.Vantrel"));
    // The toolkit took out the options it knew; any it left (a platform's own) are still passed over.
    const vantrel::app::CommandLine line =
        vantrel::app::ParseCommandLine(QApplication::arguments().mid(1), true);
    if (line.action == vantrel::app::CommandLine::Action::Edit) {
        const vantrel::AppPaths paths = vantrel::AppPaths::forRunningProgram();
        return vantrel::OpenEditorStandalone(paths.programFolder(), paths.CanWrite(), line.editFile);
    }

    const vantrel::app::StartupState state(QApplication::applicationFilePath(),
                                           vantrel::AppPaths::forRunningProgram());
    if (!state.holdsMutex())
        std::fprintf(stderr, "Vantrel: %s\n", qPrintable(state.mutexError()));

    vantrel::app::VantrelProgram program(state, line.files);
    vantrel::TfmGlownyST& window = program.mainWindow();
    vantrel::app::ProgramTarget target(state, &window);
    vantrel::app::ServeMainWindow(target, window);
    if (!target.listen())
        std::fprintf(stderr, "Vantrel: %s\n", qPrintable(target.errorString()));
    window.show();

    std::unique_ptr<vantrel::app::ScreenshotSession> screenshots;
    if (!line.screenshot.isEmpty() || !line.screenshots.isEmpty()) {
        const bool mainOnly = line.screenshots.isEmpty();
        screenshots = std::make_unique<vantrel::app::ScreenshotSession>(
            program, mainOnly ? line.screenshot : line.screenshots, mainOnly);
        screenshots->start();
    } else if (line.quitAfterShow) {
        QTimer::singleShot(0, &application, &QApplication::quit);
    }
    const int loop = QApplication::exec();
    return screenshots && screenshots->status() != 0 ? screenshots->status() : loop;
}
