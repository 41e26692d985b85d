// Renders the subtitle editor and its dialogs with real content for the README:
//   editor_pictures OUTPUT_FOLDER
// writes vantrel-editor.png, vantrel-dictionary.png, vantrel-preview.png and vantrel-spelling.png.
// scripts/screenshot runs it on a virtual display with temporary user folders.
#include "core/dictionary/dictionary_store.h"
#include "core/util/encodings.h"
#include "ui/common/program_context.h"
#include "ui/editor/dlg_slownik_txt.h"
#include "ui/editor/dlg_work.h"
#include "ui/editor/speller_dialog.h"
#include "ui/editor/subtitle_editor.h"
#include "ui/editor/tfm_analiza.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace vantrel;

namespace {

// A short film dialogue, with two misspelt words for the speller and a few phrases for the dictionary.
const char* const kLines[] = {
    "00:00:02:[muzyka]",
    "00:00:05:Gdzie byłeś wczoraj wieczorem?|Czekałam do północy.",
    "00:00:09:Musiałem zostać w pracy.|Szef kazał skończyć raport.",
    "00:00:13:Ten raport, o kturym mówiłeś|od tygodnia?",
    "00:00:17:Ten sam. Napewno skończę go jutro.",
    "00:00:21:Obiecałeś to samo w piątek.",
    "00:00:25:Wiem. Przepraszam.",
    "00:00:28:[drzwi się zamykają]",
    "00:00:31:Kto to był?",
    "00:00:33:Sąsiad. Przyniósł paczkę|dla ciebie.",
    "00:00:37:Dla mnie? Niczego nie zamawiałem.",
    "00:00:41:To otwórz ją i zobacz.",
    "00:00:45:Zegarek... i list bez podpisu.",
    "00:00:49:Co jest w liście?",
    "00:00:52:\"Spotkajmy się tam, gdzie|wszystko się zaczęło.\"",
    "00:00:57:Wiesz, o co chodzi?",
    "00:01:01:Chyba tak. Stary dworzec.",
    "00:01:05:Pojadę z tobą.",
    "00:01:08:Nie. Tym razem sam.",
    "00:01:12:[muzyka]",
};

// Copies the shipped language files into dir/LanguageVT and returns dir's path to serve as the
// program folder; failed copies are ignored.
QString ProgramFolder(QTemporaryDir& dir) {
    const QString languages = dir.filePath(QStringLiteral("LanguageVT"));
    QDir().mkpath(languages);
    const QDir shipped(QStringLiteral(VANTREL_BIN_DIR "/LanguageVT"));
    for (const QString& name : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files))
        QFile::copy(shipped.filePath(name), languages + QLatin1Char('/') + name);
    return dir.path();
}

bool Save(QWidget* window, const QString& path) {
    // grab renders the widget into a pixmap, which is saved as PNG; the result tells main whether
    // to exit with failure.
    if (window->grab().save(path, "PNG")) {
        std::printf("wrote %s\n", qPrintable(path));
        return true;
    }
    std::fprintf(stderr, "editor_pictures: cannot write %s\n", qPrintable(path));
    return false;
}

// Waits for a modal dialog of class T that is ready, takes its picture and closes it. Returns at once; the
// call that shows the dialog follows.
template <typename T>
void PictureOfDialog(
    const QString& path, bool* ok, std::function<bool(T*)> ready = [](T*) { return true; }) {
    // Parented to qApp so the timer outlives this call. The elapsed timer is on the heap because
    // the lambda copies the pointer, and it is deleted once the wait ends.
    auto* timer = new QTimer(qApp);
    auto* since = new QElapsedTimer;
    since->start();
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QPointer<T> dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // After 20 seconds the wait gives up, ready or not; without any dialog this marks the run
        // as failed.
        const bool late = since->elapsed() > 20000;
        // Polls every 50 ms until the active modal widget is a visible T that ready accepts.
        if (!late && (!dialog || !dialog->isVisible() || !ready(dialog)))
            return;
        timer->stop();
        timer->deleteLater();
        delete since;
        if (!dialog) {
            std::fprintf(stderr, "editor_pictures: no dialog for %s\n", qPrintable(path));
            *ok = false;
            return;
        }
        // One more round of painting after the last change.
        QTimer::singleShot(300, dialog, [=] {
            *ok = Save(dialog, path) && *ok;
            // Rejecting ends the dialog's modal loop, so the click call that showed it returns and
            // main goes on.
            dialog->reject();
        });
    });
    timer->start();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_pictures OUTPUT_FOLDER\n");
        // Exit code 2 for a missing output folder, 1 for other failures.
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    QTemporaryDir dir;
    ProgramContext context(ProgramFolder(dir));
    context.CanWrite = true;
    context.setLanguage(context.options.Lang);
    context.dictionary().startUp(context.programFolder());
    // Cut phrases for the two bracketed lines of the dialogue, so the dictionary and preview
    // pictures show entries.
    for (const char* phrase : {"[muzyka]", "[drzwi się zamykają]"})
        context.dictionary().cutList()->insertBeforeCurrent({QString::fromUtf8(phrase), QString()});
    // Replace entries fix the two misspellings in kLines; the speller still finds them in the
    // subtitle itself.
    context.dictionary().replaceList()->insertBeforeCurrent(
        {QStringLiteral("Napewno"), QStringLiteral("Na pewno")});
    context.dictionary().replaceList()->insertBeforeCurrent(
        {QStringLiteral("kturym"), QStringLiteral("którym")});
    // AView on makes the dictionary analysis show its preview dialog.
    context.options.AView = true;
    context.options.ASpeed = false;
    context.translateWindows();

    QStringList lines;
    for (const char* line : kLines)
        lines << QString::fromUtf8(line);
    const QString subtitle = dir.filePath(QStringLiteral("Dworzec.txt"));
    QString error;
    // Written in Windows-1250, as the tests write their subtitle files.
    if (!WriteTextFile(subtitle, lines, TextEncoding::Windows1250, false, &error, true)) {
        std::fprintf(stderr, "editor_pictures: %s\n", qPrintable(error));
        return 1;
    }

    TfmAnaliza& editor = EditorWindow(context);
    editor.loadFile(subtitle);
    editor.setFps(QStringLiteral("23.976"));
    editor.show();
    QElapsedTimer waited;
    waited.start();
    // Spins the event loop until the editor reports it is activated, for at most 20 seconds.
    while (!editor.isActivated() && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Selects row 3, the fourth line of kLines, before the picture is taken.
    editor.document().setCurrentRow(3);
    // Extra event rounds so the selection and layout are painted before the grab.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    bool ok = Save(&editor, out.filePath(QStringLiteral("vantrel-editor.png")));

    // The watcher is set up before the click because the click shows the modal dialog and returns
    // only after the watcher closes it.
    PictureOfDialog<TdlgSlownikTXT>(out.filePath(QStringLiteral("vantrel-dictionary.png")), &ok);
    editor.cmdSlownikClick();

    editor.cbView->setChecked(true);
    // The preview counts as ready only once its pass has filled the table with at least one row.
    PictureOfDialog<TdlgWork>(out.filePath(QStringLiteral("vantrel-preview.png")), &ok,
                              [](TdlgWork* preview) { return preview->model().rowCount() > 0; });
    editor.cmdAnalizaSlClick();

    // Selects row 3 again before the speller runs from the current row.
    editor.document().setCurrentRow(3);
    PictureOfDialog<TSpellerDialog>(out.filePath(QStringLiteral("vantrel-spelling.png")), &ok);
    editor.cmdOrtoClick();

    editor.reject();
    return ok ? 0 : 1;
}
