#include "editor_fixture.h"

#include "core/dictionary/dictionary_store.h"
#include "core/subtitle/subtitle_model.h"
#include "ui/editor/subtitle_editor.h"
#include "ui/editor/tfm_analiza.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace vantrel;

EditorFixture::EditorFixture() {
    const QString languages = folder.filePath(QStringLiteral("LanguageVT"));
    QDir().mkpath(languages);
    const QDir shipped(QStringLiteral(VANTREL_BIN_DIR "/LanguageVT"));
    for (const QString& name : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files))
        QFile::copy(shipped.filePath(name), languages + QLatin1Char('/') + name);
    context = std::make_unique<ProgramContext>(folder.path());
    context->CanWrite = true;
    context->setLanguage(context->options.Lang);
    context->dictionary().startUp(folder.path());
    // The switches the tests expect unless they set others: no preview, no frozen view.
    context->options.AView = false;
    context->options.ASpeed = false;
    editor = &EditorWindow(*context);
}

EditorFixture::~EditorFixture() {
    tester.reset();
    if (editor->isVisible())
        editor->reject();
    context.reset();
}

QString EditorFixture::writeSubtitle(const QString& name, const QStringList& lines,
                                     TextEncoding encoding) const {
    const QString path = folder.filePath(name);
    QString error;
    if (!WriteTextFile(path, lines, encoding, false, &error, true))
        qWarning("cannot write %s: %s", qPrintable(path), qPrintable(error));
    return path;
}

void EditorFixture::open(const QString& path, const QString& fps, int tag) {
    tester.reset();
    editor->loadFile(path);
    editor->setFps(fps);
    editor->setTag(tag);
    // Shown without modality, so that the dialog driver meets only the dialogs the editor opens.
    editor->setWindowModality(Qt::NonModal);
    editor->show();
    QTRY_VERIFY(editor->isActivated());
    QCoreApplication::processEvents();
    tester = std::make_unique<QAbstractItemModelTester>(
        document().model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void EditorFixture::openLines(const QStringList& lines, const QString& fps) {
    open(writeSubtitle(QStringLiteral("film.txt"), lines), fps);
}

SubtitleDocument& EditorFixture::document() const {
    return editor->document();
}

QStringList EditorFixture::texts() const {
    QStringList list;
    for (int row = 0; row < document().rowCount(); ++row)
        list << document().line(row).text;
    return list;
}

void EditorFixture::addCut(const QString& phrase) const {
    context->dictionary().cutList()->insertBeforeCurrent({phrase, QString()});
}

void EditorFixture::addReplace(const QString& find, const QString& replacement) const {
    context->dictionary().replaceList()->insertBeforeCurrent({find, replacement});
}
