#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QCoreApplication;

// The command line before any window: main() parses it first, so --help, --version and a mistake are
// answered without a display.
namespace vantrel::app {

// The arguments after the program's name, as the system passed them.
QStringList RawArguments(int argc, char** argv);

// How many arguments a toolkit option at arguments[i] takes ("-platform offscreen", "--style=fusion",
// "-reverse"): 0 when it is none. The toolkit takes these out itself once it is running.
qsizetype ToolkitOptionLength(const QStringList& arguments, qsizetype i);

// The version a program prints: the executable's embedded version, or the build's own version when the
// file carries none.
QString ProgramVersion(const QString& executable);

// The command line of the small programs (the relay and the installer): the standard options, or the
// arguments the program works with.
struct SmallProgramLine {
    enum class Action { Run, Help, Version, PrintPaths, Error };
    Action action = Action::Run;
    // For Run: the arguments left after the toolkit's options and a leading "--".
    QStringList arguments;
    // For Error: the one line that says what is wrong.
    QString error;
};

// How a small program's own arguments are read once the standard options are ruled out.
enum class OwnArguments {
    // Positional arguments that may be anything, read when the first one is not an option (the relay's
    // target, program and files: a peer's command line that must reach the program unchanged).
    Positional,
    // None at all: anything left is a mistake.
    None,
};

// Reads the raw command line of program (its name, for the messages). The standard options count only
// in the first place after the toolkit's options, so the arguments of a positional program keep their
// meaning whatever they hold; "--" there ends the options. printPaths: the program has --print-paths.
SmallProgramLine ParseSmallProgramLine(const QString& program, const QStringList& arguments, OwnArguments own,
                                       bool printPaths);

// The text of "program --help": usage, the one-line purpose and the options.
QString SmallProgramUsage(const QString& program, const QString& usage, const QString& purpose,
                          bool printPaths);

// The organisation and program name every program stores its settings under.
void NameApplication(QCoreApplication& application, const QString& program);

// What a small program says of itself without a window.
struct SmallProgramAnswers {
    QString program;
    QString usage;   // the synopsis after the name
    QString purpose; // one line
    // Prints the paths (for --print-paths) and gives the exit status; unset: the program has none.
    std::function<int()> printPaths;
};

// Answers a line that is not Run: help, version and paths with 0, a mistake with its line and 2. Needs no
// display: only a core application is made.
int AnswerWithoutWindow(int argc, char** argv, const SmallProgramLine& line,
                        const SmallProgramAnswers& answers);

} // namespace vantrel::app
