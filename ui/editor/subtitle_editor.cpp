/*
 * Finds or makes the single editor window of a context and shows it modally. EditorWindow reuses a
 * TfmAnaliza already among the context's windows or creates one under the main window.
 * OpenSubtitleEditor loads the request into it, runs it with exec and reads the outcome back once
 * it closes. OpenEditorStandalone builds its own context, prepares it inside RunCommand, opens the
 * editor and then stores the dictionary whatever happened.
 */
#include "ui/editor/subtitle_editor.h"

#include "core/config/layout.h"
#include "core/config/speller_language.h"
#include "ui/common/message_box.h"
#include "ui/common/program_context.h"
#include "ui/common/run_command.h"
#include "ui/common/sharing_report.h"
#include "ui/editor/tfm_analiza.h"

#include <QPointer>

namespace vantrel {

namespace {

// Keeps a window that has no main window to belong to for the life of the context.
class WindowHolder : public QObject {
public:
    WindowHolder(QWidget* window, QObject* owner) : QObject(owner), window_(window) {}
    // The QPointer becomes null if the window was already deleted, and deleting null does nothing,
    // so the window is never deleted twice.
    ~WindowHolder() override { delete window_.data(); }

private:
    QPointer<QWidget> window_;
};

} // namespace

TfmAnaliza& EditorWindow(ProgramContext& context) {
    for (QObject* window : context.windows()) {
        if (auto* editor = qobject_cast<TfmAnaliza*>(window))
            return *editor;
    }
    auto* editor = new TfmAnaliza(context, context.mainWindow());
    // A main window owns the editor when there is one. Without one, the holder is a child of the
    // context and deletes the editor along with it.
    if (!context.mainWindow())
        new WindowHolder(editor, &context);
    return *editor;
}

SubtitleEditorResult OpenSubtitleEditor(ProgramContext& context, const SubtitleEditorRequest& request) {
    TfmAnaliza& editor = EditorWindow(context);
    editor.loadFile(request.path);
    editor.setFps(request.fpsText);
    editor.setTag(request.automaticAnalysis ? 1 : 0);
    editor.exec();
    // The result is read only after exec returns, so path reflects any Save as made during this
    // showing.
    SubtitleEditorResult result;
    result.path = editor.fileName();
    result.saved = editor.savedThisShowing();
    result.changed = editor.document().changed();
    return result;
}

int OpenEditorStandalone(const QString& programFolder, bool canWrite, const QString& path) {
    ProgramContext context(programFolder);
    context.CanWrite = canWrite;
    bool opened = false;
    // EditorWindow is called before the lambda runs, so the editor already exists when
    // translateWindows translates the context's windows.
    const bool ran = RunCommand(&EditorWindow(context), [&] {
        const SettingsLoadResult settings = LoadSettings(context.settingsEnvironment(), context.options,
                                                         context.nfoFields, context.exportFields);
        context.layout = LoadLayout(context.options.CatalogueFolder, context.options.Graf_CFG);
        context.applyLayout();
        context.options.SpellerKind = ParseSpellerLanguage(context.options.ALanguage).Letter;
        context.setLanguage(context.options.Lang);
        context.translateWindows();
        if (settings.settingsRefused) {
            ShowKomunikat(context, MessageIcon::Warning, context.LookupMessage(QStringLiteral("Uwaga")),
                          settings.settingsRefused->translated(
                              [&context](const QString& key) { return context.LookupMessage(key); }),
                          {ButtonKind::Ok});
        }
        if (settings.schemaError) {
            ShowKomunikat(context, MessageIcon::Error, context.LookupMessage(QStringLiteral("Błąd")),
                          context.LookupMessage(QStringLiteral("Błąd schematu.")) + QLatin1Char(' ') +
                              context.options.CatalogueFolder,
                          {ButtonKind::Ok});
        }
        const DictionaryStore::StartupResult dictionary = context.dictionary().startUp(programFolder);
        if (dictionary.status == DictionaryStore::StartupStatus::SchemaError) {
            ShowKomunikat(context, MessageIcon::Error, context.LookupMessage(QStringLiteral("Błąd")),
                          context.LookupMessage(dictionary.messageKey) + QLatin1Char(' ') +
                              dictionary.messageArgument,
                          {ButtonKind::Ok});
        }
        OpenSubtitleEditor(context, {path, QString(), false});
        // This flag is set only after OpenSubtitleEditor returns, so a file that makes it throw
        // leaves the flag false and the exit status 1.
        opened = true;
    });
    // The dictionary is stored even when the editor never opened, with the write permission given
    // by canWrite.
    const DictionaryStore::SaveReport dictionary = context.dictionary().StoreDictionary(context.CanWrite);
    ShowSharingConflicts(context, {}, DictionaryConflictLines(context, dictionary));
    return ran && opened ? 0 : 1;
}

} // namespace vantrel
