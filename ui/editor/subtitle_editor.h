#pragma once

#include <QString>

class QWidget;

// Opening the subtitle editor from anywhere: the main window (through its launcher), the command line
// (Vantrel --edit FILE) and tests.
namespace vantrel {

class ProgramContext;
class TfmAnaliza;

// The editor window of the context: made on first use and kept for the run, like every window of the
// program (its language paths and layout colours are registered with the context).
TfmAnaliza& EditorWindow(ProgramContext& context);

struct SubtitleEditorRequest {
    QString path;                   // the subtitle file
    QString fpsText;                // the film's frame rate ("23.976"); empty gives "25.000"
    bool automaticAnalysis = false; // run the dictionary clean-up as soon as the file is loaded
};

struct SubtitleEditorResult {
    QString path;         // the file name the editor ended with (Save as may have changed it)
    bool saved = false;   // the file was written at least once
    bool changed = false; // the window closed with changes that were not saved
};

// Loads the file and shows the editor modally until the user closes it. Throws Error when the file
// cannot be read (the editor is then not shown).
SubtitleEditorResult OpenSubtitleEditor(ProgramContext& context, const SubtitleEditorRequest& request);

// The editor as a program of its own (Vantrel --edit FILE): a context over the program folder with the
// user's settings, colour layout, language and dictionary, the editor shown on the file until closed, the
// dictionary stored afterwards. A file that cannot be read is reported in the error box. Returns the
// program's exit status: 0 once the editor has been shown, 1 when the file could not be opened.
int OpenEditorStandalone(const QString& programFolder, bool canWrite, const QString& path);

} // namespace vantrel
