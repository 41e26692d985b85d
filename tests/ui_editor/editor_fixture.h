#pragma once

#include "core/subtitle/subtitle_document.h"
#include "core/util/encodings.h"
#include "ui/common/program_context.h"

#include <QAbstractItemModelTester>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vantrel {
class TfmAnaliza;
}

// A program folder with the shipped language files and a dictionary, the context over it, and the
// editor window of that context, as the program has them once started.
struct EditorFixture {
    QTemporaryDir folder;
    std::unique_ptr<vantrel::ProgramContext> context;
    vantrel::TfmAnaliza* editor = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;

    EditorFixture();
    ~EditorFixture();

    // A subtitle file in the folder; returns its path.
    QString writeSubtitle(const QString& name, const QStringList& lines,
                          vantrel::TextEncoding encoding = vantrel::TextEncoding::Windows1250) const;
    // Opens the file as the main window does and shows the editor; returns once it is loaded.
    void open(const QString& path, const QString& fps = QString(), int tag = 0);
    // The same for lines written to "film.txt".
    void openLines(const QStringList& lines, const QString& fps = QString());

    vantrel::SubtitleDocument& document() const;
    // The texts of the rows in view order.
    QStringList texts() const;
    void addCut(const QString& phrase) const;
    void addReplace(const QString& find, const QString& replacement) const;
};
