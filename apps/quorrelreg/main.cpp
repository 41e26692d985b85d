#include "apps/common/command_line.h"
#include "apps/quorrelreg/class_library.h"
#include "apps/quorrelreg/quorrel_dialog.h"
#include "core/platform/registry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("QuorrelReg");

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
        std::fputs(
            qPrintable(vantrel::app::SmallProgramUsage(
                kProgram, QStringLiteral("[OPTION]"),
                QStringLiteral("Registers or unregisters the component library found beside it."), true)),
            stdout);
        return 0;
    case Action::Version:
        std::printf("QuorrelReg %s\n",
                    qPrintable(vantrel::app::ProgramVersion(QCoreApplication::applicationFilePath())));
        return 0;
    case Action::PrintPaths:
        std::printf("library: %s\nregistration store: %s\n",
                    qPrintable(QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QLatin1String(vantrel::quorrel::kQuorrelLibraryFile))),
                    qPrintable(vantrel::Registry::classStoreLocation()));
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
    const vantrel::app::SmallProgramLine line = vantrel::app::ParseSmallProgramLine(
        kProgram, vantrel::app::RawArguments(argc, argv), vantrel::app::OwnArguments::None, true);
    if (line.action != vantrel::app::SmallProgramLine::Action::Run)
        return answerWithoutWindow(argc, argv, line);

    QApplication application(argc, argv);
    nameApplication(application);
    application.setApplicationDisplayName(QStringLiteral("Quorrel Reg-UnReg"));

    vantrel::quorrel::TdlgGlowny dialog(QApplication::applicationDirPath());
    dialog.show();
    return QApplication::exec();
}
