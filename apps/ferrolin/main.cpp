#include "apps/common/command_line.h"
#include "apps/ferrolin/ferrolin_window.h"
#include "core/platform/runtime_folder.h"
#include "core/util/error.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("Ferrolin");

void nameApplication(QCoreApplication& application) {
    application.setOrganizationName(QStringLiteral("Tervane"));
    application.setApplicationName(kProgram);
}

// Help, version, paths and mistakes need no window and so no display.
int answerWithoutWindow(int argc, char** argv, const vantrel::app::SmallProgramLine& line) {
    using Action = vantrel::app::SmallProgramLine::Action;
    QCoreApplication application(argc, argv);
    nameApplication(application);
    switch (line.action) {
    case Action::Help:
        std::fputs(qPrintable(vantrel::app::SmallProgramUsage(
                       kProgram, QStringLiteral("NAME PROGRAM [FILE ...]"),
                       QStringLiteral("Hands the files to the running program that listens under NAME, or "
                                      "starts PROGRAM with them."),
                       true)),
                   stdout);
        return 0;
    case Action::Version:
        std::printf("Ferrolin %s\n",
                    qPrintable(vantrel::app::ProgramVersion(QCoreApplication::applicationFilePath())));
        return 0;
    case Action::PrintPaths:
        try {
            std::printf("running programs: %s\n", qPrintable(vantrel::RuntimeFolder::path()));
        } catch (const vantrel::Error& e) {
            std::fprintf(stderr, "Ferrolin: %s\n", qPrintable(e.message()));
            return 1;
        }
        return 0;
    case Action::Error:
    case Action::Run:
        break;
    }
    std::fprintf(stderr, "%s\n", qPrintable(line.error));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using vantrel::app::OwnArguments;
    const vantrel::app::SmallProgramLine raw = vantrel::app::ParseSmallProgramLine(
        kProgram, vantrel::app::RawArguments(argc, argv), OwnArguments::Positional, true);
    if (raw.action != vantrel::app::SmallProgramLine::Action::Run)
        return answerWithoutWindow(argc, argv, raw);

    QApplication application(argc, argv);
    nameApplication(application);
    application.setApplicationDisplayName(kProgram);

    // The toolkit took out its own options wherever they stood; what is left is the peer's command line.
    const vantrel::app::SmallProgramLine line = vantrel::app::ParseSmallProgramLine(
        kProgram, QApplication::arguments().mid(1), OwnArguments::Positional, true);
    vantrel::relay::TfmFerrolin window(line.arguments);
    window.show();
    QApplication::exec();
    return 0; // the outcome is shown to the user, never returned
}
