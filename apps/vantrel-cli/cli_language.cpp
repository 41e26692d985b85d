// The CLI's messages through the language files, and Qt's own diagnostics kept off its output.
#include "apps/vantrel-cli/cli_language.h"

#include "core/config/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <cstring>

namespace vantrel::cli {

namespace {

TLanguage& Language() {
    static TLanguage language;
    return language;
}

// Where the language files are: beside the program, and in an installation's share folder.
QString FindLanguage(const QString& name) {
    if (name.endsWith(QLatin1String(kLanguageExtension), Qt::CaseInsensitive) ||
        name.contains(QLatin1Char('/')))
        return QFileInfo(name).isFile() ? QFileInfo(name).absoluteFilePath() : QString();
    const QString bin = QCoreApplication::applicationDirPath();
    for (const QString& folder : {bin, QDir::cleanPath(bin + QStringLiteral("/../share/vantrel"))}) {
        const QString found = FindLanguageFile(folder, name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

void DropQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Qt ends the program after a fatal message whatever the handler does; its reason is still shown.
    // The program's own logs reach here only when QT_LOGGING_RULES turned them on: they are wanted.
    if (type == QtFatalMsg || (context.category && std::strncmp(context.category, "vantrel.", 8) == 0))
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

QString ChooseLanguage(QStringList& args) {
    QString wanted;
    for (int i = 0; i < args.size() && args.at(i) != QLatin1String("--"); ++i) {
        if (args.at(i) != QLatin1String("--lang"))
            continue;
        if (i + 1 >= args.size())
            return Tr(QStringLiteral("--lang needs a language name"));
        wanted = args.at(i + 1);
        args.remove(i, 2);
        break;
    }
    // The language of messages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), not that of numbers.
    const QStringList languages = QLocale::system().uiLanguages();
    const bool polish = !languages.isEmpty() && QLocale(languages.first()).language() == QLocale::Polish;
    const QString name = !wanted.isEmpty() ? wanted
                         : polish          ? QStringLiteral("Polish")
                                           : QStringLiteral("English");
    const QString file = FindLanguage(name);
    if (file.isEmpty()) {
        // Messages stay in English, the CLI's own wording, when even that file is missing.
        const QString fallback = FindLanguage(polish ? QStringLiteral("Polish") : QStringLiteral("English"));
        Language().setLanguageFile(fallback);
        if (!wanted.isEmpty())
            return Tr(QStringLiteral("no language file %1")).arg(wanted);
        return {};
    }
    Language().setLanguageFile(file);
    return {};
}

QString Tr(const QString& key) {
    return Language().LookupMessage(key);
}

QString Tr(const Error& error) {
    return error.translated([](const QString& key) { return Tr(key); });
}

QString AboutFile(const QString& path, const QString& message) {
    QString line = message.contains(path) ? message : path + QStringLiteral(": ") + message;
    // One line, whatever the message brought along.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.trimmed();
}

void KeepQtMessagesOff() {
    if (qEnvironmentVariableIsEmpty("VANTREL_QT_MESSAGES"))
        qInstallMessageHandler(DropQtMessage);
}

} // namespace vantrel::cli
