#include "apps/vantrel/program_start.h"
#include "apps/vantrel/program_target.h"
#include "apps/vantrel/screenshots.h"

#include "core/platform/heap_pages.h"

#include "ui/editor/subtitle_editor.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Everything on the command line is a file to add, except a few leading switches for scripts.
struct CommandLine {
    bool quitAfterShow = false;
    bool printPaths = false;
    QString screenshot;  // one picture of the main window into this file
    QString screenshots; // every documentation picture into this folder
    QString editFile;    // --edit FILE: the subtitle editor alone
    QStringList files;
};

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    bool switches = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (switches && arg == QLatin1String("--edit") && i + 1 < arguments.size()) {
            line.editFile = arguments[++i];
        } else if (switches && arg == QLatin1String("--")) {
            switches = false;
        } else if (switches && arg == QLatin1String("--quit-after-show")) {
            line.quitAfterShow = true;
        } else if (switches && arg == QLatin1String("--print-paths")) {
            line.printPaths = true;
        } else if (switches && arg.startsWith(QLatin1String("--screenshot="))) {
            line.screenshot = arg.mid(int(sizeof("--screenshot=")) - 1);
        } else if (switches && arg.startsWith(QLatin1String("--screenshots="))) {
            line.screenshots = arg.mid(int(sizeof("--screenshots=")) - 1);
        } else {
            switches = false;
            line.files << arg;
        }
    }
    return line;
}

} // namespace

int main(int argc, char** argv) {
    vantrel::RequestHugePagesForHeap();
    QApplication application(argc, argv);
    vantrel::app::ConfigureApplication(application);
    // Lets the desktop match the window to its entry and icon (share/applications).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tervane.Vantrel"));
    const CommandLine line = parseCommandLine(QApplication::arguments());
    if (!line.editFile.isEmpty()) {
        const vantrel::AppPaths paths = vantrel::AppPaths::forRunningProgram();
        return vantrel::OpenEditorStandalone(paths.programFolder(), paths.CanWrite(), line.editFile);
    }

    const vantrel::app::StartupState state(QApplication::applicationFilePath(),
                                           vantrel::AppPaths::forRunningProgram());
    if (line.printPaths) {
        std::fputs(qPrintable(vantrel::app::PathsReport(state)), stdout);
        return 0;
    }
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
