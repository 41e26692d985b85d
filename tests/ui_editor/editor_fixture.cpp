/*
 * Sets up the editor tests. The constructor copies the shipped language files into a temporary
 * program folder, starts the dictionary there and takes the context's editor window. open loads a
 * file, shows the editor, waits until it is active and then attaches a model tester to the
 * document. writeSubtitle pads files with "zapas" rows, and texts and fileLines strip those rows
 * out again. WhenPassDone polls a preview every 10 ms and runs its handler only once the pass is
 * over.
 */
#include "editor_fixture.h"

#include "core/dictionary/dictionary_store.h"
#include "core/subtitle/subtitle_model.h"
#include "support/dialog_driver.h"
#include "ui/common/message_box.h"
#include "ui/editor/dlg_work.h"
#include "ui/editor/subtitle_editor.h"
#include "ui/editor/tfm_analiza.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

using namespace vantrel;

EditorFixture::EditorFixture() {
    vantrel::test::DialogsSeen(); // the dialog driver watches from now on: an unexpected dialog cannot hang

    const QString languages = folder.filePath(QStringLiteral("LanguageVT"));
    QDir().mkpath(languages);
    const QDir shipped(QStringLiteral(VANTREL_BIN_DIR "/LanguageVT"));
    for (const QString& name : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files))
        QFile::copy(shipped.filePath(name), languages + QLatin1Char('/') + name);
    context = std::make_unique<ProgramContext>(folder.path());
    context->CanWrite = true;
    // Applies the language named in the options the context read from the folder.
    context->setLanguage(context->options.Lang);
    context->dictionary().startUp(folder.path());
    // The switches the tests expect unless they set others: no preview, no frozen view.
    context->options.AView = false;
    context->options.ASpeed = false;
    // The editor is obtained from the context, so it is only used while context still exists.
    editor = &EditorWindow(*context);
}

EditorFixture::~EditorFixture() {
    // The order matters: the model tester is dropped first, while the document's model still
    // exists. The editor is closed while the context it came from is alive, and only then is the
    // context destroyed.
    tester.reset();
    if (editor->isVisible())
        editor->reject();
    context.reset();
}

void WhenPassDone(TdlgWork* preview, std::function<void(TdlgWork*)> handler) {
    // Parented to the preview, so the timer is deleted with it if the preview goes first.
    auto* wait = new QTimer(preview);
    QObject::connect(wait, &QTimer::timeout, preview, [preview, wait, handler = std::move(handler)] {
        // The preview's pass is not over yet; the timer fires again in 10 ms.
        if (!preview->passDone())
            return;
        wait->stop();
        wait->deleteLater();
        handler(preview);
        // After a failed check, closes the preview so its modal loop ends and the test does not
        // hang on it.
        if (preview->isVisible() && QTest::currentTestFailed())
            preview->reject();
    });
    wait->start(10);
}

void WhenPreviewReady(std::function<void(TdlgWork*)> handler) {
    vantrel::test::WhenDialogShows<TdlgWork>(
        [handler = std::move(handler)](TdlgWork* preview) { WhenPassDone(preview, handler); });
}

QString MessageText(const TOknoKomunikatu* box) {
    // The label holds HTML, so it is converted to plain text before tests search it.
    return QTextDocumentFragment::fromHtml(box->messageLabel()->text()).toPlainText();
}

namespace {

bool IsPadding(const QString& text) {
    return text.startsWith(QStringLiteral("zapas "));
}

} // namespace

QString EditorFixture::writeSubtitle(const QString& name, const QStringList& lines, TextEncoding encoding,
                                     bool pad) const {
    const QString path = folder.filePath(name);
    QStringList all = lines;
    // Pads up to ten lines. Three given lines get i = 1 to 7, giving "01:00:01:zapas 1" up to
    // "01:00:07:zapas 7", with the seconds zero-filled to two digits.
    for (int i = 1; pad && all.size() < 10; ++i)
        all << QStringLiteral("01:00:%1:zapas %2").arg(i, 2, 10, QLatin1Char('0')).arg(i);
    QString error;
    // A failed write only warns; the path is returned anyway and the test fails later on the
    // missing content.
    if (!WriteTextFile(path, all, encoding, false, &error, true))
        qWarning("cannot write %s: %s", qPrintable(path), qPrintable(error));
    return path;
}

void EditorFixture::open(const QString& path, const QString& fps, int tag) {
    // The tester for the previous document is dropped before loadFile changes what the model
    // holds.
    tester.reset();
    editor->loadFile(path);
    editor->setFps(fps);
    editor->setTag(tag);
    // Shown without modality, so that the dialog driver meets only the dialogs the editor opens.
    editor->setWindowModality(Qt::NonModal);
    editor->show();
    QTRY_VERIFY(editor->isActivated());
    // One more round of events after activation, so the model is settled before the tester starts
    // checking it.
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
    for (int row = 0; row < document().rowCount(); ++row) {
        // Padding rows are recognised by their text starting with "zapas ".
        if (!IsPadding(document().line(row).text))
            list << document().line(row).text;
    }
    return list;
}

QStringList EditorFixture::fileLines(const QString& path) {
    QStringList lines;
    if (const auto content = ReadTextFile(path)) {
        for (const QString& line : content->lines) {
            // Padding lines are recognised by ":zapas " inside the raw file line, time included.
            if (!line.contains(QStringLiteral(":zapas ")))
                lines << line;
        }
    }
    return lines;
}

void EditorFixture::addCut(const QString& phrase) const {
    context->dictionary().cutList()->insertBeforeCurrent({phrase, QString()});
}

void EditorFixture::addReplace(const QString& find, const QString& replacement) const {
    context->dictionary().replaceList()->insertBeforeCurrent({find, replacement});
}
