#pragma once

#include "ui/common/program_context.h"
#include "ui/main/main_window.h"

#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vantrel {
class FileListView;
}

// A program folder with the shipped language files, a context over it and the main window, as the program
// has them after start; and a folder for the user's film and subtitle files.
struct MainWindowFixture {
    QTemporaryDir programFolder;
    QTemporaryDir executableFolder;
    QTemporaryDir userFiles;
    std::unique_ptr<vantrel::ProgramContext> context;
    std::unique_ptr<vantrel::TfmGlownyST> window;

    explicit MainWindowFixture(bool canWrite = true);
    ~MainWindowFixture();

    // Creates the window (FormCreate), without showing it.
    vantrel::TfmGlownyST& create(const QStringList& commandLine = {});
    // Creates the window when needed, shows it and waits until its first activation has been handled.
    vantrel::TfmGlownyST& open(const QStringList& commandLine = {});

    // Creates a file below userFiles (folders included); returns its full path.
    QString makeFile(const QString& relativePath, const QByteArray& content = QByteArray()) const;
    QString userPath(const QString& relativePath) const;
    // Writes <programFolder>/SubTitle.ini with these lines (section [OPTIONS] included by the caller).
    void writeSettings(const QStringList& lines) const;
    QString readSettings() const;
};

// The catalogue program's registry key: Path = folder (created), or no key at all.
void RegisterCatalogue(const QString& folder);
void RemoveCatalogueKey();
// Writes an executable shell script that records its arguments, one per line, in <path>.args.
void WriteRecordingProgram(const QString& path);

// Takes the activation away from the window and gives it back, as a user switching to another program and
// back does; true once the window has handled its new activation.
bool ActivateAgain(QWidget& window);

// A drop of files from a file manager onto a view, as the platform delivers it.
void DropFiles(QWidget* view, const QStringList& files, QPoint at = QPoint(10, 10));
// Drags the entry at row of source and drops it on row targetRow of target (-1: below the last item).
void DragEntry(vantrel::FileListView* source, int row, vantrel::FileListView* target, int targetRow);
// Clicks a check or radio button on its indicator, where a user clicks it.
void ClickIndicator(QWidget* button);
// The text of the program's message box as the user reads it (the label may hold rich text).
QString BoxText(const QWidget* box);
// The display texts of a list view, top to bottom.
QStringList ListTexts(const vantrel::FileListView* view);
