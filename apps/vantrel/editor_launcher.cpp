#include "apps/vantrel/editor_launcher.h"

#include "ui/editor/subtitle_editor.h"

namespace vantrel::app {

std::optional<QString> EditorLauncher::open(const QString& fileName, const QString& fps, bool automatic) {
    SubtitleEditorRequest request;
    request.path = fileName;
    request.fpsText = fps;
    request.automaticAnalysis = automatic;
    const SubtitleEditorResult result = OpenSubtitleEditor(context_, request);
    if (result.path.isEmpty() || result.path == fileName)
        return std::nullopt;
    return result.path;
}

std::optional<QString> EditorLauncher::editSubtitle(QWidget*, const QString& fileName, const QString& fps) {
    return open(fileName, fps, false);
}

std::optional<QString> EditorLauncher::analyseSubtitle(QWidget*, const QString& fileName,
                                                       const QString& fps) {
    return open(fileName, fps, true);
}

} // namespace vantrel::app
