#include "apps/vantrel/program_start.h"
#include "apps/vantrel/program_target.h"

#include "apps/vantrel/editor_launcher.h"

#include "core/config/language.h"
#include "core/config/options.h"
#include "core/util/error.h"
#include "core/util/text_utils.h"
#include "ipc/copy_data.h"
#include "ui/common/options_dialog.h"
#include "ui/common/program_context.h"
#include "ui/main/main_window.h"
#include "ui/main/subtitle_editor_launcher.h"
#include "ui/main/updater.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

namespace vantrel::app {

void ConfigureApplication(QCoreApplication& application) {
    application.setOrganizationName(QStringLiteral("Tervane"));
    application.setApplicationName(QStringLiteral("Vantrel"));
    // No display name of its own: the platform would append it to every window's caption, and each
    // caption is the window's own text. The desktop entry names the program.
    application.setApplicationVersion(QStringLiteral(VANTREL_VERSION_TEXT));
}

CommandLine ParseCommandLine(const QStringList& arguments, bool skipToolkitOptions) {
    CommandLine line;
    const auto fail = [&line](const char* key, const QString& argument) {
        line.action = CommandLine::Action::Error;
        line.errorKey = QString::fromUtf8(key);
        line.errorArgument = argument;
        return line;
    };
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (options && skipToolkitOptions) {
            if (const qsizetype taken = ToolkitOptionLength(arguments, i)) {
                i += taken - 1;
                continue;
            }
        }
        if (!options || !arg.startsWith(QLatin1String("--"))) {
            line.files << arg;
        } else if (arg == QLatin1String("--")) {
            options = false;
        } else if (arg == QLatin1String("--help")) {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (arg == QLatin1String("--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (arg == QLatin1String("--edit")) {
            // The file may be named "-x", but an option in its place means the name was left out.
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--")) ||
                arguments[i + 1].isEmpty())
                return fail("Opcja --edit wymaga nazwy pliku napisów.", arg);
            line.editFile = arguments[++i];
            if (line.action == CommandLine::Action::Window)
                line.action = CommandLine::Action::Edit;
        } else if (arg == QLatin1String("--quit-after-show")) {
            line.quitAfterShow = true;
        } else if (arg == QLatin1String("--print-paths")) {
            if (line.action == CommandLine::Action::Window)
                line.action = CommandLine::Action::PrintPaths;
        } else if (arg.startsWith(QLatin1String("--screenshot="))) {
            line.screenshot = arg.mid(int(sizeof("--screenshot=")) - 1);
        } else if (arg.startsWith(QLatin1String("--screenshots="))) {
            line.screenshots = arg.mid(int(sizeof("--screenshots=")) - 1);
        } else {
            return fail("Nieznana opcja %1. Listę opcji pokazuje: Vantrel --help", arg);
        }
    }
    return line;
}

QString UsageText(const std::function<QString(const QString&)>& lookup) {
    const auto tr = [&lookup](const char* key) {
        return lookup(QString::fromUtf8(key));
    };
    struct Option {
        const char* name;
        const char* key;
    };
    static const Option kOptions[] = {
        {"--edit FILE", "otwiera sam edytor napisów z tym plikiem"},
        {"--print-paths", "wypisuje foldery programu i kończy działanie"},
        {"--version", "wypisuje wersję programu i kończy działanie"},
        {"--help", "pokazuje ten opis i kończy działanie"},
        {"--", "kończy opcje: dalej są już tylko nazwy plików"},
    };
    QString text = tr("Użycie: Vantrel [opcje] [plik ...]") + QLatin1Char('\n') +
                   tr("Otwiera podane filmy i pliki napisów w oknie głównym.") + QStringLiteral("\n\n") +
                   tr("Opcje:") + QLatin1Char('\n');
    for (const Option& option : kOptions) {
        QString name = QString::fromLatin1(option.name);
        name.replace(QLatin1String("FILE"), tr("PLIK"));
        text += QStringLiteral("  ") + name.leftJustified(16) + QLatin1Char(' ') + tr(option.key) +
                QLatin1Char('\n');
    }
    return text;
}

std::function<QString(const QString&)> SettingsLanguageLookup(const AppPaths& paths) {
    const QString folder = paths.programFolder();
    TOptions options;
    NfoFields nfo;
    ExportFields exportFields;
    LoadSettings(SettingsEnvironment{folder, false, false}, options, nfo, exportFields);
    auto language = std::make_shared<TLanguage>();
    language->setLanguageFile(LanguageFilePath(folder, options.Lang));
    return [language](const QString& key) {
        return language->LookupMessage(key);
    };
}

QString CaptionText(const QString& version) {
    return QStringLiteral("Vantrel v") + version + QLatin1Char(' ');
}

StartupState::StartupState(const QString& executable, AppPaths paths)
    : version_(ProgramVersion(executable)), captionText_(CaptionText(version_)), paths_(std::move(paths)),
      canWrite_(paths_.CanWrite()) {
    try {
        mutex_.emplace(QLatin1String(kMutexName));
    } catch (const Error& e) {
        mutexError_ = e.message();
    }
}

VantrelProgram::VantrelProgram(const StartupState& state, const QStringList& files)
    : context_(std::make_unique<ProgramContext>(state.paths().programFolder())) {
    context_->CanWrite = state.CanWrite();
    mainWindow_ = std::make_unique<TfmGlownyST>(
        *context_, state.captionText(), state.paths().executableFolder(), state.paths().libraryFolder());
    // Taken against the folder the program was started in, before anything can change the current folder.
    mainWindow_->setCommandLine(ipc::AbsoluteFileNames(files, QDir::currentPath()));

    // The options dialog lives for the run, like the main window; it keeps its designed captions.
    auto* options = new TdlgOptions(*context_, mainWindow_.get());
    optionsDialog_ = options;
    context_->addWindow(options);
    mainWindow_->setOptionsDialog([options] { options->execGeneral(); });
    editorLauncher_ = std::make_unique<EditorLauncher>(*context_);
    mainWindow_->setEditorLauncher(editorLauncher_.get());

    // The update check runs only when the settings file names an address; its notes go beside the
    // settings, the package it fetches to the user's cache.
    const QString folder = state.paths().programFolder();
    const QString log = state.CanWrite() ? QDir(folder).filePath(QStringLiteral("Velmaro.log")) : QString();
    const QString downloads = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                  .filePath(QStringLiteral("updates"));
    mainWindow_->setUpdater(
        new ManifestUpdater(ManifestUpdater::ConfiguredAddress(folder), state.version(), downloads, log));
}

VantrelProgram::~VantrelProgram() {
    mainWindow_.reset();
    context_.reset();
}

void ServeMainWindow(ProgramTarget& target, TfmGlownyST& window) {
    target.setFileListHandler(
        [&window](const QString& text) { return qint64(window.ReceiveFileList(text)); });
    target.setRestoreHandler([&window] { window.RestoreRequest(); });
}

} // namespace vantrel::app
