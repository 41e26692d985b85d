#include "apps/common/command_line.h"

#include "core/util/text_utils.h"

#include <QCoreApplication>

#include <cstdio>

namespace vantrel::app {

namespace {

// The toolkit's own options that take a value (given as "-name value", "--name value" or "--name=value").
bool isToolkitOptionWithValue(QStringView name) {
    static const char* const kNames[] = {
        "platform",        "platformpluginpath", "platformtheme", "plugin",   "display",
        "style",           "stylesheet",         "session",       "name",     "title",
        "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "geometry", "qmljsdebugger"};
    for (const char* known : kNames) {
        if (name == QLatin1String(known))
            return true;
    }
    return false;
}

bool isToolkitFlag(QStringView name) {
    static const char* const kNames[] = {"reverse", "nograb", "dograb", "sync", "widgetcount", "testability"};
    for (const char* known : kNames) {
        if (name == QLatin1String(known))
            return true;
    }
    return false;
}

// Which standard option arg is, if any.
SmallProgramLine::Action standardOption(const QString& arg, bool printPaths) {
    using Action = SmallProgramLine::Action;
    if (arg == QLatin1String("--help"))
        return Action::Help;
    if (arg == QLatin1String("--version"))
        return Action::Version;
    if (printPaths && arg == QLatin1String("--print-paths"))
        return Action::PrintPaths;
    return Action::Run;
}

SmallProgramLine failure(const QString& program, const QString& problem) {
    SmallProgramLine line;
    line.action = SmallProgramLine::Action::Error;
    line.error = QStringLiteral("%1: %2. The options are listed by: %1 --help").arg(program, problem);
    return line;
}

} // namespace

QStringList RawArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

qsizetype ToolkitOptionLength(const QStringList& arguments, qsizetype i) {
    QStringView arg = arguments[i];
    if (!arg.startsWith(u'-'))
        return 0;
    arg = arg.mid(arg.startsWith(u"--") ? 2 : 1);
    const qsizetype equals = arg.indexOf(u'=');
    const QStringView name = equals >= 0 ? arg.left(equals) : arg;
    if (isToolkitFlag(name))
        return 1;
    if (!isToolkitOptionWithValue(name))
        return 0;
    return equals >= 0 || i + 1 >= arguments.size() ? 1 : 2;
}

QString ProgramVersion(const QString& executable) {
    const QString embedded = GetFileVersion(executable);
    if (!embedded.isEmpty() && embedded != QLatin1String("0.0.0.0"))
        return embedded;
    return QStringLiteral(VANTREL_VERSION_TEXT);
}

SmallProgramLine ParseSmallProgramLine(const QString& program, const QStringList& arguments, OwnArguments own,
                                       bool printPaths) {
    using Action = SmallProgramLine::Action;
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (const qsizetype taken = ToolkitOptionLength(arguments, i)) {
            i += taken - 1;
            continue;
        }
        rest = arguments.mid(i);
        break;
    }
    SmallProgramLine line;
    if (own == OwnArguments::Positional) {
        if (rest.isEmpty() || !rest.first().startsWith(QLatin1String("--"))) {
            line.arguments = rest;
            return line;
        }
        if (rest.first() == QLatin1String("--")) {
            line.arguments = rest.mid(1);
            return line;
        }
        line.action = standardOption(rest.first(), printPaths);
        if (line.action == Action::Run)
            return failure(program, QStringLiteral("Unknown option %1").arg(rest.first()));
        return line;
    }
    for (const QString& arg : std::as_const(rest)) {
        const Action action = standardOption(arg, printPaths);
        if (action != Action::Run) {
            line.action = action;
            return line;
        }
    }
    if (!rest.isEmpty()) {
        const QString& first = rest.first();
        return failure(program, first.startsWith(QLatin1Char('-'))
                                    ? QStringLiteral("Unknown option %1").arg(first)
                                    : QStringLiteral("Unexpected argument %1").arg(first));
    }
    return line;
}

QString SmallProgramUsage(const QString& program, const QString& usage, const QString& purpose,
                          bool printPaths) {
    QString text = QStringLiteral("Usage: %1 %2\n%3\n\nOptions:\n").arg(program, usage, purpose);
    const auto option = [&text](const char* name, const char* what) {
        text += QStringLiteral("  ") + QString::fromLatin1(name).leftJustified(16) + QLatin1Char(' ') +
                QString::fromLatin1(what) + QLatin1Char('\n');
    };
    if (printPaths)
        option("--print-paths", "prints the folders the program uses and exits");
    option("--version", "prints the program's version and exits");
    option("--help", "shows this text and exits");
    return text;
}

void NameApplication(QCoreApplication& application, const QString& program) {
    application.setOrganizationName(QStringLiteral("Tervane"));
    application.setApplicationName(program);
}

int AnswerWithoutWindow(int argc, char** argv, const SmallProgramLine& line,
                        const SmallProgramAnswers& answers) {
    QCoreApplication application(argc, argv);
    NameApplication(application, answers.program);
    switch (line.action) {
    case SmallProgramLine::Action::Help:
        std::fputs(qPrintable(SmallProgramUsage(answers.program, answers.usage, answers.purpose,
                                                bool(answers.printPaths))),
                   stdout);
        return 0;
    case SmallProgramLine::Action::Version:
        std::printf("%s %s\n", qPrintable(answers.program),
                    qPrintable(ProgramVersion(QCoreApplication::applicationFilePath())));
        return 0;
    case SmallProgramLine::Action::PrintPaths:
        if (answers.printPaths)
            return answers.printPaths();
        break;
    case SmallProgramLine::Action::Error:
    case SmallProgramLine::Action::Run:
        break;
    }
    std::fprintf(stderr, "%s\n", qPrintable(line.error));
    return 2;
}

} // namespace vantrel::app
