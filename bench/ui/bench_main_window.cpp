// The main window's own figures: start-up to the shown window with settings, layout and language loaded;
// adding 1 000 files dropped from a file manager; how often the window repaints while 50 films are renamed.
// Runs on the offscreen platform unless another one is chosen.
#include "ui/common/program_context.h"
#include "ui/main/file_list_view.h"
#include "ui/main/main_window.h"
#include "ui/main/rename_preview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <memory>

using vantrel::ProgramContext;
using vantrel::TfmGlownyST;

namespace {

// A program folder as an installed program has it: language files and a settings file.
struct ProgramFolder {
    // The temporary folder and everything copied into it are removed when the folder is destroyed.
    QTemporaryDir dir;
    ProgramFolder() {
        QDir().mkpath(dir.filePath(QStringLiteral("LanguageVT")));
        const QDir shipped(QStringLiteral(VANTREL_BIN_DIR "/LanguageVT"));
        for (const QString& name : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files))
            QFile::copy(shipped.filePath(name), dir.filePath(QStringLiteral("LanguageVT/") + name));
        // Settings lines end in CRLF and set Polish as the language and a 600 by 520 window.
        QFile settings(dir.filePath(QStringLiteral("SubTitle.ini")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write(
                "[OPTIONS]\r\nLang=Polish\r\nWidth=600\r\nHeight=520\r\nNFOList=nfoFPSnfoCZAS\r\n");
    }
};

// Pumps events, up to 5 ms per pass, until the window has a native handle that is exposed, then
// drains the events queued by the exposure. With no exposure it loops without end.
void WaitUntilExposed(QWidget& window) {
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// folder is declared first, so it is destroyed last and its files exist for the whole life of the
// window.
struct OpenWindow {
    ProgramFolder folder;
    std::unique_ptr<ProgramContext> context;
    std::unique_ptr<TfmGlownyST> window;
    OpenWindow() {
        context = std::make_unique<ProgramContext>(folder.dir.path());
        context->CanWrite = true;
        window = std::make_unique<TfmGlownyST>(*context, QStringLiteral("Vantrel v1.0.0.0 "));
        window->show();
        WaitUntilExposed(*window);
    }
    // The window is reset before the context because it is built from a reference to the context.
    ~OpenWindow() {
        window.reset();
        context.reset();
    }
};

// The window is destroyed at the end of each pass after timing resumes, so its teardown is timed
// too; only hide is left out.
void BM_StartupToShownWindow(benchmark::State& state) {
    ProgramFolder folder;
    for (auto _ : state) {
        ProgramContext context(folder.dir.path());
        context.CanWrite = true;
        TfmGlownyST window(context, QStringLiteral("Vantrel v1.0.0.0 "));
        window.show();
        WaitUntilExposed(window);
        benchmark::DoNotOptimize(window.startedUp());
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToShownWindow)->Unit(benchmark::kMillisecond);

void BM_Drop1000Files(benchmark::State& state) {
    OpenWindow open;
    TfmGlownyST& window = *open.window;
    QMimeData mime;
    QList<QUrl> urls;
    // Each film number i / 2 gets CD1 and CD2; i % 4 == 3 makes every fourth path a .txt, giving
    // the 750 films and 250 subtitles checked below.
    for (int i = 0; i < 1000; ++i)
        urls << QUrl::fromLocalFile(QStringLiteral("/films/Film numer %1 CD%2.%3")
                                        .arg(i / 2)
                                        .arg(i % 2 + 1)
                                        .arg(i % 4 == 3 ? QStringLiteral("txt") : QStringLiteral("avi")));
    mime.setUrls(urls);
    QWidget* target = window.lbAVI->viewport();
    const QPoint at(10, 10);
    for (auto _ : state) {
        // The drag-enter event comes before the drop, as in a real drag.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QCoreApplication::processEvents(); // the lists repaint
        state.PauseTiming();
        if (window.lists().filmCount() != 750 || window.lists().subtitleCount() != 250)
            state.SkipWithError("the drop did not add every file");
        // Clearing with timing paused makes each pass drop into empty lists.
        window.lists().Clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Drop1000Files)->Unit(benchmark::kMillisecond);

// Counts the paints of the film list while the window's rename command renames and reads 50 films (AutoTech
// on); the preview is confirmed as soon as it shows.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Counts paint events and passes them on unchanged, so the viewport still paints.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void BM_Rename50FilmsRepaints(benchmark::State& state) {
    OpenWindow open;
    TfmGlownyST& window = *open.window;
    open.context->options.CzyNFO = false;
    QTemporaryDir films;
    PaintCounter counter;
    window.lbAVI->viewport()->installEventFilter(&counter);
    // Every 5 ms, accepts the rename preview if it is the active modal widget, so cmdSaveClick is
    // not left waiting on that dialog.
    QTimer confirm;
    confirm.setInterval(5);
    QObject::connect(&confirm, &QTimer::timeout, [] {
        if (auto* preview = qobject_cast<vantrel::TdlgRenamePreview*>(QApplication::activeModalWidget()))
            preview->accept();
    });
    confirm.start();
    int generation = 0;
    qint64 totalPaints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.lists().Clear();
        // A new generation each pass gives new file names, because QFile::copy does not overwrite
        // an existing file.
        ++generation;
        for (int i = 0; i < 50; ++i) {
            const QString name = films.filePath(QStringLiteral("g%1 part %2.avi").arg(generation).arg(i));
            QFile::copy(QStringLiteral(VANTREL_FIXTURES "/media/avi_xvid_mp3.avi"), name);
            window.lists().AddFilmFile(name);
        }
        window.lists().setOriginalTitle(QStringLiteral("Film %1").arg(generation));
        QCoreApplication::processEvents();
        // Reset after the list is filled and its events are handled, so only paints during the
        // rename are counted.
        counter.paints = 0;
        state.ResumeTiming();

        window.cmdSaveClick();
        QCoreApplication::processEvents();

        state.PauseTiming();
        totalPaints += counter.paints;
        // An empty frame rate on the first film is taken to mean the films were not read.
        if (window.lists().films().first().Media.Fps.isEmpty())
            state.SkipWithError("the films were not read");
        state.ResumeTiming();
    }
    // kAvgIterations divides the total by the iteration count: 60 paints over 5 runs reports 12.
    state.counters["paints_per_run"] =
        benchmark::Counter(double(totalPaints), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Rename50FilmsRepaints)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // Defaults to the offscreen platform when none is chosen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Any argument the benchmark library does not recognise ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
