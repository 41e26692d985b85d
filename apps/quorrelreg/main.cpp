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

int printPaths() {
    std::printf("library: %s\nregistration store: %s\n",
                qPrintable(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QLatin1String(vantrel::quorrel::kQuorrelLibraryFile))),
                qPrintable(vantrel::Registry::classStoreLocation()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const vantrel::app::SmallProgramLine line = vantrel::app::ParseSmallProgramLine(
        kProgram, vantrel::app::RawArguments(argc, argv), vantrel::app::OwnArguments::None, true);
    if (line.action != vantrel::app::SmallProgramLine::Action::Run)
        return vantrel::app::AnswerWithoutWindow(
            argc, argv, line,
            {kProgram, QStringLiteral("[OPTION]"),
             QStringLiteral("Registers or unregisters the component library found beside it."), printPaths});

    QApplication application(argc, argv);
    vantrel::app::NameApplication(application, kProgram);
    application.setApplicationDisplayName(QStringLiteral("Quorrel Reg-UnReg"));

    vantrel::quorrel::TdlgGlowny dialog(QApplication::applicationDirPath());
    dialog.show();
    return QApplication::exec();
}
