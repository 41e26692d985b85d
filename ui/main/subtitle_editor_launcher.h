#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace vantrel {

// How the main window opens the subtitle editor. The program supplies one that shows the editor window;
// the main window keeps its editing flag set while a call runs (lists received meanwhile wait), and
// takes the name the editor ended with back into the subtitle entry.
class SubtitleEditorLauncher {
public:
    virtual ~SubtitleEditorLauncher() = default;

    // Shows the editor modally on the subtitle file, with the paired film's frame rate text (empty when
    // unknown), and returns when it is closed. The result is the file name it ended with (Save as may have
    // changed it); nullopt when the name stays. An Error thrown for a file that cannot be loaded reaches
    // the standard error box and leaves the entry as it was.
    virtual std::optional<QString> editSubtitle(QWidget* parent, const QString& fileName,
                                                const QString& fps) = 0;

    // The automatic dictionary analysis of a renamed subtitle file: the editor opens on it, runs the
    // analysis and waits until the user closes it. Same result as editSubtitle.
    virtual std::optional<QString> analyseSubtitle(QWidget* parent, const QString& fileName,
                                                   const QString& fps) {
        return editSubtitle(parent, fileName, fps);
    }
};

} // namespace vantrel
