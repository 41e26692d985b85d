#pragma once

#include "support/editor_loaded.h"

#include "core/subtitle/subtitle_document.h"
#include "core/util/encodings.h"
#include "ui/common/program_context.h"

#include <QAbstractItemModelTester>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <functional>

namespace vantrel {
class TdlgWork;
class TfmAnaliza;
class TOknoKomunikatu;
} // namespace vantrel

// The preview's pass runs in a long operation whose yields reach the dialog driver, so a handler that
// waited there would hold the pass up: these call the handler once the pass is over, from a timer of the
// preview's own event loop.
void WhenPassDone(vantrel::TdlgWork* preview, std::function<void(vantrel::TdlgWork*)> handler);
void WhenPreviewReady(std::function<void(vantrel::TdlgWork*)> handler);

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
