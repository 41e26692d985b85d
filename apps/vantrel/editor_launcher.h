#pragma once

#include "ui/main/subtitle_editor_launcher.h"

namespace vantrel {
class ProgramContext;
}

namespace vantrel::app {

// Opens the program's subtitle editor for the main window.
class EditorLauncher : public SubtitleEditorLauncher {
public:
    explicit EditorLauncher(ProgramContext& context) : context_(context) {}

    std::optional<QString> editSubtitle(QWidget* parent, const QString& fileName,
                                        const QString& fps) override;
    std::optional<QString> analyseSubtitle(QWidget* parent, const QString& fileName,
                                           const QString& fps) override;

private:
    std::optional<QString> open(const QString& fileName, const QString& fps, bool automatic);

    ProgramContext& context_;
};

} // namespace vantrel::app
