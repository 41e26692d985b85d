#pragma once

#include "core/subtitle/subtitle_document.h"
#include "core/util/encodings.h"
#include "ui/common/program_context.h"

#include <QAbstractItemModelTester>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <memory>

namespace vantrel {
class TfmAnaliza;
class TOknoKomunikatu;
} // namespace vantrel

// For a dialog opened from inside a WhenDialogShows handler: the driver's own poll does not run again
// until that handler returns, so the inner dialog is met by a timer of its own.
// It waits for the first modal dialog that matches (of class T in the typed form).
void WhenInnerDialogShows(const std::function<bool(QWidget*)>& matches,
                          const std::function<void(QWidget*)>& handler);
template <typename T> void WhenInnerDialogShows(std::function<void(T*)> handler) {
    WhenInnerDialogShows(
        [](QWidget* dialog) { return qobject_cast<T*>(dialog) != nullptr; },
        [handler = std::move(handler)](QWidget* dialog) { handler(qobject_cast<T*>(dialog)); });
}

// The message of the program's message box as plain text.
QString MessageText(const vantrel::TOknoKomunikatu* box);

// A program folder with the shipped language files and a dictionary, the context over it, and the
// editor window of that context, as the program has them once started.
struct EditorFixture {
    QTemporaryDir folder;
    std::unique_ptr<vantrel::ProgramContext> context;
    vantrel::TfmAnaliza* editor = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;

    EditorFixture();
    ~EditorFixture();

    // A subtitle file in the folder; returns its path. With pad, TMPlayer rows "zapas N" at 01:00:0N are
    // added up to ten lines, so that the file is recognised (eight of the first ten lines decide); they
    // sort after the rows the tests write, and texts() leaves them out.
    QString writeSubtitle(const QString& name, const QStringList& lines,
                          vantrel::TextEncoding encoding = vantrel::TextEncoding::Windows1250,
                          bool pad = true) const;
    // Opens the file as the main window does and shows the editor; returns once it is loaded.
    void open(const QString& path, const QString& fps = QString(), int tag = 0);
    // The same for lines written to "film.txt".
    void openLines(const QStringList& lines, const QString& fps = QString());

    vantrel::SubtitleDocument& document() const;
    // The texts of the rows in view order, without the padding rows.
    QStringList texts() const;
    // The lines of a file without the padding lines.
    static QStringList fileLines(const QString& path);
    void addCut(const QString& phrase) const;
    void addReplace(const QString& find, const QString& replacement) const;
};
