#include "apps/common/command_line.h"
#include "apps/ferrolin/ferrolin_window.h"
#include "core/platform/runtime_folder.h"
#include "core/util/error.h"

#include <QApplication>

#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("Ferrolin");

int printPaths() {
    try {
        std::printf("running programs: %s\n", qPrintable(vantrel::RuntimeFolder::path()));
    } catch (const vantrel::Error& e) {
        std::fprintf(stderr, "Ferrolin: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    using vantrel::app::OwnArguments;
    const vantrel::app::SmallProgramLine raw = vantrel::app::ParseSmallProgramLine(
        kProgram, vantrel::app::RawArguments(argc, argv), OwnArguments::Positional, true);
    if (raw.action != vantrel::app::SmallProgramLine::Action::Run)
        return vantrel::app::AnswerWithoutWindow(
            argc, argv, raw,
            {kProgram, QStringLiteral("NAME PROGRAM [FILE ...]"),
             QStringLiteral(
                 "Hands the files to the running program that listens under NAME, or starts PROGRAM "
                 "with them."),
             printPaths});

    QApplication application(argc, argv);
    vantrel::app::NameApplication(application, kProgram);
    application.setApplicationDisplayName(kProgram);

    // The toolkit took out its own options wherever they stood; what is left is the peer's command line.
    const vantrel::app::SmallProgramLine line = vantrel::app::ParseSmallProgramLine(
        kProgram, QApplication::arguments().mid(1), OwnArguments::Positional, true);
    vantrel::relay::TfmFerrolin window(line.arguments);
    window.show();
    QApplication::exec();
    return 0; // the outcome is shown to the user, never returned
}
