// Load + detect + read, conversion, save, sorting and a time shift of 100 000-line subtitle files, and the
// resident memory an open document adds (counter document_mb; run one format per process for a clean
// figure, as bench/subtitle/whole_process.py does).
#include "core/subtitle/subtitle_convert.h"
#include "core/subtitle/subtitle_document.h"
#include "core/subtitle/subtitle_model.h"
#include "core/subtitle/subtitle_reader.h"
#include "core/subtitle/subtitle_timing.h"
#include "core/subtitle/subtitle_writer.h"
#include "core/util/encodings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>

namespace {

using namespace vantrel;

constexpr int kLines = 100000;

// The lines bench/subtitle/whole_process.py writes: about 45 bytes each (a 4.5 MB TMPlayer file), times
// growing by 3 s a line and wrapping below 18 hours.
QString lineFor(SubtitleFormat format, int i) {
    const int s = i * 3 % 65000;
    auto two = [](int n) {
        return QString::number(n).rightJustified(2, u'0');
    };
    const QString h = two(s / 3600);
    const QString m = two(s / 60 % 60);
    const QString sec = two(s % 60);
    const QString text = QStringLiteral("Linia %1 z tekstem|i drugim żółć").arg(i);
    switch (format) {
    case SubtitleFormat::TMPlayer:
        return h + u':' + m + u':' + sec + u':' + text;
    case SubtitleFormat::MicroDVD:
        return QStringLiteral("{%1}{%2}").arg(s * 25).arg(s * 25 + 50) + text;
    case SubtitleFormat::DKS:
        return u'[' + h + u':' + m + u':' + sec + u']' + text;
    case SubtitleFormat::PowerDivX: {
        const int e = s + 2;
        return QStringLiteral("{%1:%2:%3}{%4:%5:%6}")
                   .arg(s / 3600)
                   .arg(two(s / 60 % 60), two(s % 60))
                   .arg(e / 3600)
                   .arg(two(e / 60 % 60), two(e % 60)) +
               text;
    }
    case SubtitleFormat::MediaPlayer2:
        return QStringLiteral("[%1][%2]").arg(s * 25).arg(s * 25 + 50) + text;
    case SubtitleFormat::Unknown:
        break;
    }
    return {};
}

struct Files {
    QTemporaryDir dir;
    std::array<QString, kSubtitleFormatCount> paths;
    Files() {
        for (int f = 1; f < kSubtitleFormatCount; ++f) {
            QStringList lines;
            lines.reserve(kLines);
            for (int i = 0; i < kLines; ++i)
                lines << lineFor(static_cast<SubtitleFormat>(f), i);
            paths[static_cast<size_t>(f)] = dir.filePath(QStringLiteral("f%1.txt").arg(f));
            WriteTextFile(paths[static_cast<size_t>(f)], lines, TextEncoding::Windows1250, false);
        }
    }
};

Files& files() {
    static Files f;
    return f;
}

void BM_LoadDetectRead(benchmark::State& state) {
    const auto format = static_cast<SubtitleFormat>(state.range(0));
    const QString path = files().paths[static_cast<size_t>(state.range(0))];
    for (auto _ : state) {
        SubtitleDocument doc;
        if (OpenSubtitleFile(doc, path) != format || doc.rowCount() != kLines)
            state.SkipWithError("file not read");
        benchmark::DoNotOptimize(doc.rowCount());
    }
    state.SetLabel(SubtitleFormatName(format).toStdString());
}
BENCHMARK(BM_LoadDetectRead)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void BM_ConvertTMPlayerToMicroDVD(benchmark::State& state) {
    SubtitleDocument doc;
    OpenSubtitleFile(doc, files().paths[1]);
    const SubtitleDocumentState loaded = doc.state();
    for (auto _ : state) {
        state.PauseTiming();
        doc.restoreState(loaded);
        state.ResumeTiming();
        ConvertSubtitleFormat(doc, SubtitleFormat::MicroDVD, QStringLiteral("25.000"), 2);
        benchmark::DoNotOptimize(doc.rowCount());
    }
}
BENCHMARK(BM_ConvertTMPlayerToMicroDVD)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    const auto format = static_cast<SubtitleFormat>(state.range(0));
    SubtitleDocument doc;
    OpenSubtitleFile(doc, files().paths[static_cast<size_t>(state.range(0))]);
    doc.setPath(files().dir.filePath(QStringLiteral("saved.txt")));
    for (auto _ : state)
        SaveSubtitleFile(doc);
    state.SetLabel(SubtitleFormatName(format).toStdString());
}
BENCHMARK(BM_Save)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void BM_SortByTitle(benchmark::State& state) {
    SubtitleDocument doc;
    OpenSubtitleFile(doc, files().paths[static_cast<size_t>(state.range(0))]);
    for (auto _ : state)
        doc.sortByColumnTitle(0); // ascending <-> descending: a full sort each time
    state.SetLabel(SubtitleFormatName(doc.format()).toStdString());
}
BENCHMARK(BM_SortByTitle)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// Shifting every row, with the number of change signals the grid would get (counter change_signals).
void BM_ShiftAll(benchmark::State& state) {
    SubtitleDocument doc;
    OpenSubtitleFile(doc, files().paths[static_cast<size_t>(state.range(0))]);
    const SubtitleDocumentState loaded = doc.state();
    int64_t changes = 0;
    SubtitleTableModel* model = doc.model();
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&changes] { ++changes; });
    QObject::connect(model, &QAbstractItemModel::modelReset, [&changes] { ++changes; });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, [&changes] { ++changes; });
    for (auto _ : state) {
        state.PauseTiming();
        doc.restoreState(loaded);
        changes = 0;
        state.ResumeTiming();
        ShiftTimes(doc, ShiftMode::All, 1, QStringLiteral("25.000"));
    }
    state.counters["change_signals"] = static_cast<double>(changes);
    state.SetLabel(SubtitleFormatName(doc.format()).toStdString());
}
BENCHMARK(BM_ShiftAll)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Resident memory now, from /proc.
double currentRssMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0.0;
}

// The resident memory an open document adds: measured after the test files were made and the memory
// making them took was given back, so that freed heap is not counted as the document's.
void BM_DocumentResidentGrowth(benchmark::State& state) {
    const QString path = files().paths[static_cast<size_t>(state.range(0))];
    malloc_trim(0);
    const double before = currentRssMb();
    double loaded = 0.0;
    for (auto _ : state) {
        SubtitleDocument doc;
        OpenSubtitleFile(doc, path);
        loaded = currentRssMb();
        benchmark::DoNotOptimize(doc.rowCount());
    }
    state.counters["document_mb"] = loaded - before;
    state.SetLabel(SubtitleFormatName(static_cast<SubtitleFormat>(state.range(0))).toStdString());
}
// Only the first run in a process gives a clean figure: --benchmark_filter='DocumentResidentGrowth/1/'
BENCHMARK(BM_DocumentResidentGrowth)->DenseRange(1, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
