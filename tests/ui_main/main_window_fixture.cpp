/*
 * Builds the main window the way the program does at start, inside temporary folders, and drives
 * it as a user or the platform would. The constructor copies the shipped language files into the
 * program folder before the context is built over that folder. `create` builds the window once,
 * and `open` shows it and waits for its first activation. The free helpers prepare the catalogue's
 * registry key and a recording script, send drag-and-drop and click events, and read back what
 * lists and message boxes show. Settings are written as Windows-1250 text with CRLF line ends.
 */
#include "main_window_fixture.h"

#include "core/platform/registry.h"
#include "core/util/encodings.h"
#include "support/file_bytes.h"
#include "support/pending_events.h"
#include "ui/common/message_box.h"
#include "ui/main/file_list_view.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <QTextDocumentFragment>
#include <QUrl>

using vantrel::FileListView;
using vantrel::ProgramContext;
using vantrel::TfmGlownyST;

MainWindowFixture::MainWindowFixture(bool canWrite) {
    const QString languages = programFolder.filePath(QStringLiteral("LanguageVT"));
    QDir().mkpath(languages);
    const QDir shipped(QStringLiteral(VANTREL_BIN_DIR "/LanguageVT"));
    // Only `*.lng` files are copied. QFile::copy does not overwrite an existing file, and a failed
    // copy is ignored.
    for (const QString& name : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files))
        QFile::copy(shipped.filePath(name), languages + QLatin1Char('/') + name);
    // The context is built only after the language files are in place in its folder.
    context = std::make_unique<ProgramContext>(programFolder.path());
    context->CanWrite = canWrite;
}

// The window is given the context at construction, so it is reset first. Both go before the
// temporary folders, which are destroyed after this body.
MainWindowFixture::~MainWindowFixture() {
    window.reset();
    context.reset();
}

TfmGlownyST& MainWindowFixture::create(const QStringList& commandLine) {
    // Only the first call builds the window. Later calls return it and ignore their command line.
    if (!window) {
        window = std::make_unique<TfmGlownyST>(*context, QStringLiteral("Vantrel v1.0.0.0 "),
                                               executableFolder.path());
        // The command line is set before the window is shown, so the first activation can take it.
        window->setCommandLine(commandLine);
    }
    return *window;
}

TfmGlownyST& MainWindowFixture::open(const QStringList& commandLine) {
    TfmGlownyST& w = create(commandLine);
    w.show();
    // The first activation's steps run from the event loop after the activation event; the window then
    // works in the program folder, and takes the command line right after. (Its message boxes may keep
    // the window itself from being active by then.)
    const QString folder = QFileInfo(programFolder.path()).canonicalFilePath();
    // The folder is compared in canonical form because the current path is reported with symbolic
    // links resolved. After 10 s this only warns, and the test goes on.
    if (!QTest::qWaitFor([&] { return QDir::currentPath() == folder; }, 10000))
        qWarning("the main window's first activation did not run");
    return w;
}

QString MainWindowFixture::userPath(const QString& relativePath) const {
    return userFiles.filePath(relativePath);
}

QString MainWindowFixture::makeFile(const QString& relativePath, const QByteArray& content) const {
    const QString path = userPath(relativePath);
    // A failed write is only warned about; the path is returned either way.
    if (!vantrel::test::WriteAll(path, content))
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

void MainWindowFixture::writeSettings(const QStringList& lines) const {
    const QString path = programFolder.filePath(QStringLiteral("SubTitle.ini"));
    // The lines are joined with CRLF and one more CRLF is added at the end. For example,
    // {"[OPTIONS]", "A=1"} becomes "[OPTIONS]\r\nA=1\r\n" before encoding.
    if (!vantrel::test::WriteAll(
            path, vantrel::EncodeWindows1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))))
        qWarning("cannot write %s", qPrintable(path));
}

QString MainWindowFixture::readSettings() const {
    QFile file(programFolder.filePath(QStringLiteral("SubTitle.ini")));
    // A missing or unreadable file reads as an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return vantrel::DecodeWindows1250(file.readAll());
}

void RegisterCatalogue(const QString& folder) {
    vantrel::Registry(QStringLiteral("Velmaro")).writeString(QStringLiteral("Path"), folder);
}

void RemoveCatalogueKey() {
    // Clears the native store for organisation Tervane and application Velmaro, syncs it, then
    // deletes its backing file, so no key is left.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tervane"),
                    QStringLiteral("Velmaro"));
    store.clear();
    store.sync();
    QFile::remove(store.fileName());
}

void WriteRecordingProgram(const QString& path) {
    // The script writes its arguments to a `.tmp` file and then renames it to `<path>.args`, so a
    // test polling for that file never reads it half written. It is made executable only if the
    // write succeeded.
    if (vantrel::test::WriteAll(
            path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n"))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool ActivateAgain(QWidget& window) {
    // The other widget takes the activation and is destroyed on return. True needs both
    // activations and the pending events to be handled.
    QWidget other;
    other.show();
    if (!QTest::qWaitForWindowActive(&other))
        return false;
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window) && vantrel::test::HandlePendingEvents();
}

namespace {

void SendDrag(QWidget* view, QMimeData* mime, QPoint at, Qt::DropActions actions) {
    QWidget* target = view;
    // Scroll areas such as list views take drag events on their viewport, not on the widget
    // itself.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view))
        target = area->viewport();
    // Enter, move and drop are sent in the order the platform delivers them, each synchronously to
    // the same target.
    QDragEnterEvent enter(at, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

} // namespace

void DropFiles(QWidget* view, const QStringList& files, QPoint at) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    mime.setUrls(urls);
    // All three drop actions are offered, as a file manager offers them.
    SendDrag(view, &mime, at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
}

void DragEntry(FileListView* source, int row, FileListView* target, int targetRow) {
    source->selectRow(row);
    // The mime data is owned here and freed once the drop has been sent.
    const std::unique_ptr<QMimeData> mime(source->entryMimeData(row));
    QPoint at;
    if (targetRow >= 0) {
        at = target->visualRect(target->model()->index(targetRow, 0)).center();
    } else {
        // Any negative row aims at x 10, three pixels above the viewport's bottom edge. That lands
        // below the last item only while the items do not fill the viewport.
        at = QPoint(10, target->viewport()->height() - 3);
    }
    // Only a move is offered, as for an entry dragged within the program.
    SendDrag(target, mime.get(), at, Qt::MoveAction);
}

QStringList ListTexts(const FileListView* view) {
    QStringList texts;
    const QAbstractItemModel* model = view->model();
    // Reads only column 0 with the display role.
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

void ClickIndicator(QWidget* button) {
    // Clicks at x 6, halfway down, where the check or radio indicator sits rather than its text.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

QString BoxText(const QWidget* box) {
    // Any widget that is not a TOknoKomunikatu gives an empty string.
    const auto* message = qobject_cast<const vantrel::TOknoKomunikatu*>(box);
    if (!message)
        return {};
    const QString text = message->messageLabel()->text();
    // Rich text is turned into plain text, so tags and entities do not reach the comparison.
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}
