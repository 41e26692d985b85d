#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

// Sub-commands of vantrel-cli register themselves from their own source files (cli_*.cpp), so each
// engine's commands live beside each other and main() only dispatches.
namespace vantrel::cli {

struct CliIo {
    QTextStream& out;
    QTextStream& err;
};

using CommandFn = std::function<int(const QStringList& args, CliIo& io)>;

struct Command {
    QString name;
    QString usage;   // one line: "detect FILE..."
    QString summary; // one line for --help
    CommandFn run;
};

std::vector<Command>& Commands();

struct CommandRegistration {
    CommandRegistration(QString name, QString usage, QString summary, CommandFn run);
};

// Exit codes shared by every command.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1; // the work failed (unreadable file, conversion error ...)
constexpr int kExitUsage = 2;   // the command line was wrong

} // namespace vantrel::cli
