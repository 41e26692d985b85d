#include "apps/vantrel-cli/cli_command.h"
#include "apps/vantrel-cli/cli_language.h"

#include "core/platform/heap_pages.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace vantrel::cli {

std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

CommandRegistration::CommandRegistration(QString name, QString usage, QString summary, CommandFn run) {
    Commands().push_back({std::move(name), std::move(usage), std::move(summary), std::move(run)});
}

} // namespace vantrel::cli

namespace {

void printHelp(QTextStream& out) {
    using namespace vantrel::cli;
    out << Tr(QStringLiteral("Usage:")) << " vantrel-cli [--lang NAME] COMMAND [OPTIONS] ARGS...\n"
        << "       vantrel-cli --version | --help\n\n"
        << Tr(QStringLiteral("Commands:")) << "\n";
    auto commands = Commands();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
    for (const Command& c : commands)
        out << "  " << c.usage << "\n      " << Tr(c.summary) << "\n";
    out << "\n"
        << Tr(QStringLiteral(
               "Messages follow the language files: English unless the system's language is Polish; "
               "--lang NAME chooses another one."))
        << "\n";
}

} // namespace

int main(int argc, char** argv) {
    using namespace vantrel::cli;
    vantrel::RequestHugePagesForHeap();
    KeepQtMessagesOff();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantrel-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION_TEXT));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = QCoreApplication::arguments().mid(1);
    const QString languageProblem = ChooseLanguage(args);
    if (!languageProblem.isEmpty()) {
        err << "vantrel-cli: " << languageProblem << "\n";
        return kExitUsage;
    }
    if (args.isEmpty()) {
        printHelp(err);
        return kExitUsage;
    }
    const QString first = args.takeFirst();
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        out << "vantrel-cli " << VANTREL_VERSION_TEXT << "\n";
        return kExitOk;
    }
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        printHelp(out);
        return kExitOk;
    }
    for (const Command& c : Commands()) {
        if (c.name != first)
            continue;
        if (args.contains(QLatin1String("--help"))) {
            out << Tr(QStringLiteral("Usage:")) << " vantrel-cli " << c.usage << "\n"
                << Tr(c.summary) << "\n";
            return kExitOk;
        }
        CliIo io{out, err};
        try {
            return c.run(args, io);
        } catch (const std::exception& e) {
            const auto* error = dynamic_cast<const vantrel::Error*>(&e);
            err << "vantrel-cli " << first << ": " << (error ? Tr(*error) : QString::fromUtf8(e.what()))
                << "\n";
            return kExitFailure;
        }
    }
    err << "vantrel-cli: " << Tr(QStringLiteral("unknown command %1 (see vantrel-cli --help)")).arg(first)
        << "\n";
    return kExitUsage;
}
