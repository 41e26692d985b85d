// The subtitle editor with a 100 000-line file: opening it (detect, read, model ready, columns sized),
// one edit and one shift of a single row, sorting by a title click, scrolling, and the memory the open
// window takes. Runs on the offscreen platform unless another one is chosen.
#include "core/subtitle/subtitle_document.h"
#include "core/util/encodings.h"
#include "ui/common/dravik_db_grid.h"
#include "ui/common/program_context.h"
#include "ui/editor/editor_widgets.h"
#include "ui/editor/line_field.h"
#include "ui/editor/tfm_analiza.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>

#include <memory>

using namespace vantrel;

namespace {

constexpr int kLines = 100000;

const char* const kWords[] = {"ale",   "tak",     "nie", "wiem",   "gdzie", "jest", "kot",
                              "pies",  "dom",     "idę", "szybko", "żółw",  "łódź", "może",
                              "jutro", "dzisiaj", "oni", "ona",    "było"};

// A program folder with the shipped language files, and a 100 000-line TMPlayer file (about 4 MB).
struct Files {
    QTemporaryDir dir;
    QString subtitle;
    Files() {
        QDir().mkpath(dir.filePath(QStringLiteral("LanguageVT")));
        const QDir shipped(QStringLiteral(VANTREL_BIN_DIR "/LanguageVT"));
        for (const QString& name : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files))
            QFile::copy(shipped.filePath(name), dir.filePath(QStringLiteral("LanguageVT/") + name));
        QStringList lines;
        lines.reserve(kLines);
        unsigned seed = 12345;
        for (int i = 0; i < kLines; ++i) {
            QString text;
            const int words = 4 + int(seed % 7);
            for (int w = 0; w < words; ++w) {
                seed = seed * 1103515245u + 12345u;
                if (w > 0)
                    text += w == words / 2 ? u'|' : u' ';
                text += QString::fromUtf8(kWords[(seed >> 8) % std::size(kWords)]);
            }
            const int s = i / 2;
            lines << QStringLiteral("%1:%2:%3:%4")
                         .arg(s / 3600 % 24, 2, 10, QLatin1Char('0'))
                         .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(s % 60, 2, 10, QLatin1Char('0'))
                         .arg(text);
        }
        subtitle = dir.filePath(QStringLiteral("film.txt"));
        WriteTextFile(subtitle, lines, TextEncoding::Windows1250, false);
    }
};

Files& SharedFiles() {
    static Files files;
    return files;
}

struct Editor {
    std::unique_ptr<ProgramContext> context;
    std::unique_ptr<TfmAnaliza> window;
    Editor() {
        context = std::make_unique<ProgramContext>(SharedFiles().dir.path());
        context->setLanguage(QStringLiteral("Polish"));
        context->CanWrite = true;
        context->options.ASpeed = false;
        window = std::make_unique<TfmAnaliza>(*context);
    }
    ~Editor() {
        window.reset();
        context.reset();
    }
    // Loads the file and shows the window; returns once the rows are read and the columns sized.
    void open() {
        window->loadFile(SharedFiles().subtitle);
        window->show();
        const QString loaded = QStringLiteral("1 / %1").arg(kLines);
        while (window->lbIlosc->text() != loaded)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    void close() {
        window->reject();
        QCoreApplication::processEvents();
    }
};

long ResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// The resident memory the open editor adds, measured first, before any other
// editor has been opened in this process.
void BM_OpenEditorMemory(benchmark::State& state) {
    SharedFiles();
    double grown = 0;
    for (auto _ : state) {
        const long before = ResidentKiB();
        Editor editor;
        editor.open();
        QCoreApplication::processEvents();
        grown = double(ResidentKiB() - before) / 1024.0;
        editor.close();
    }
    state.counters["resident_growth_MB"] = grown;
}
BENCHMARK(BM_OpenEditorMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Open100000Lines(benchmark::State& state) {
    SharedFiles();
    Editor editor;
    for (auto _ : state) {
        editor.open();
        state.PauseTiming();
        if (editor.window->document().rowCount() != kLines)
            state.SkipWithError("not every row was read");
        editor.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open100000Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

// Typing a new second into the middle row's S1: the edit, its undo step, the row moving to its place in
// view order, the fields refilled.
void BM_EditOneRow(benchmark::State& state) {
    Editor editor;
    editor.open();
    TfmAnaliza& w = *editor.window;
    w.document().setCurrentRow(kLines / 2);
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        w.S1->setValue((w.S1->value() + 7 + step++) % 60);
        QCoreApplication::processEvents();
    }
    state.counters["undo_steps"] = double(w.undoStack().count());
    editor.close();
}
BENCHMARK(BM_EditOneRow)->Unit(benchmark::kMicrosecond);

// Shifting one row: "from the beginning to the selected" with the first row selected.
void BM_ShiftOneRow(benchmark::State& state) {
    Editor editor;
    editor.open();
    TfmAnaliza& w = *editor.window;
    w.cbTime->setCurrentIndex(2);
    w.document().first();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w.cmdSetTimeClick();
        QCoreApplication::processEvents();
    }
    editor.close();
}
BENCHMARK(BM_ShiftOneRow)->Unit(benchmark::kMillisecond);

void BM_SortByTitleClick(benchmark::State& state) {
    Editor editor;
    editor.open();
    TfmAnaliza& w = *editor.window;
    for (auto _ : state) {
        w.gridTXTTitleClick(0);
        QCoreApplication::processEvents();
    }
    editor.close();
}
BENCHMARK(BM_SortByTitleClick)->Unit(benchmark::kMillisecond);

void BM_ScrollOnePage(benchmark::State& state) {
    Editor editor;
    editor.open();
    QScrollBar* bar = editor.window->gridTXT->verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value = (value + bar->pageStep()) % std::max(1, bar->maximum());
        bar->setValue(value);
        editor.window->gridTXT->viewport()->repaint();
    }
    editor.close();
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMicrosecond);

// A file of ten short rows and one row of state.range(0) MiB of text, open with the long row current:
// one repaint of the grid, and one of the line field. The grid shows a bounded beginning of such a text,
// the field lays out only the stretch it shows, so neither repaint grows with the line.
struct LongLineEditor {
    QTemporaryDir dir;
    Editor editor;
    explicit LongLineEditor(qsizetype mebibytes) {
        QString text;
        text.reserve(mebibytes * 1024 * 1024);
        const QString words = QStringLiteral("Ala ma kota, a kot ma Alę. ");
        while (text.size() < mebibytes * 1024 * 1024 - words.size())
            text += words;
        QStringList lines;
        for (int i = 1; i <= 10; ++i)
            lines << QStringLiteral("00:00:%1:Napis %2").arg(i, 2, 10, QLatin1Char('0')).arg(i);
        lines << QStringLiteral("00:00:11:") + text;
        const QString path = dir.filePath(QStringLiteral("long.txt"));
        WriteTextFile(path, lines, TextEncoding::Windows1250, false);
        editor.window->loadFile(path);
        editor.window->show();
        while (editor.window->lbIlosc->text() != QStringLiteral("1 / 11"))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        editor.window->document().last();
        QCoreApplication::processEvents();
    }
    ~LongLineEditor() { editor.close(); }
};

void BM_RepaintGridWithLongLine(benchmark::State& state) {
    LongLineEditor open(state.range(0));
    QWidget* viewport = open.editor.window->gridTXT->viewport();
    for (auto _ : state)
        viewport->repaint();
}
BENCHMARK(BM_RepaintGridWithLongLine)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_RepaintLineFieldWithLongLine(benchmark::State& state) {
    LongLineEditor open(state.range(0));
    QWidget* field = open.editor.window->EditText;
    for (auto _ : state)
        field->repaint();
}
BENCHMARK(BM_RepaintLineFieldWithLongLine)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// Making the long row current from a short one: the line fields refilled with its text and shown. The
// step back to the short row is not timed.
void BM_ShowLongLineInLineField(benchmark::State& state) {
    LongLineEditor open(state.range(0));
    TfmAnaliza& w = *open.editor.window;
    const int longRow = w.document().currentRow();
    for (auto _ : state) {
        state.PauseTiming();
        w.document().setCurrentRow(0);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w.document().setCurrentRow(longRow);
        w.EditText->repaint();
    }
    if (w.document().currentLine()->text.size() < state.range(0) * 1024 * 1024 - 64)
        state.SkipWithError("the long row is not current");
}
BENCHMARK(BM_ShowLongLineInLineField)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// A character typed at the end of the long row's text: the edit, its undo step, the fields refilled and
// the field repainted.
void BM_TypeIntoLongLine(benchmark::State& state) {
    LongLineEditor open(state.range(0));
    TLineField* field = open.editor.window->EditText;
    field->setFocus();
    field->setCursorPosition(field->text().size());
    for (auto _ : state) {
        field->insert(QStringLiteral("!"));
        field->repaint();
    }
    if (open.editor.window->document().currentLine()->text.size() != field->text().size())
        state.SkipWithError("the typing did not reach the row");
}
BENCHMARK(BM_TypeIntoLongLine)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
