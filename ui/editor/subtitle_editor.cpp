#include "ui/editor/subtitle_editor.h"

#include "ui/common/program_context.h"
#include "ui/editor/tfm_analiza.h"

#include <QPointer>

namespace vantrel {

namespace {

// Keeps a window that has no main window to belong to for the life of the context.
class WindowHolder : public QObject {
public:
    WindowHolder(QWidget* window, QObject* owner) : QObject(owner), window_(window) {}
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
    SubtitleEditorResult result;
    result.path = editor.fileName();
    result.saved = editor.savedThisShowing();
    result.changed = editor.document().changed();
    return result;
}

} // namespace vantrel
