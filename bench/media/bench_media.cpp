// CPU time of one analysis per committed media fixture (recognition, reader, clean-up).
#include "core/media/media_info.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>

namespace {

const char* const kFiles[] = {
    "avi_xvid_mp3.avi",   "avi_dx50_ac3.avi",
    "avi_div3_pcm.avi",   "mpeg_mpeg1_mp2.mpg",
    "mpeg_mpeg2_mp2.mpg", "mpeg_video_elementary.m1v",
    "vcd_track.dat",      "audio_sine.mp3",
    "audio_sine.wav",     "dvd_two_titles/VIDEO_TS/VTS_01_0.IFO",
};

void BM_AnalyzeFile(benchmark::State& state) {
    const QString path = QStringLiteral(VANTREL_FIXTURES "/media/") + QLatin1String(kFiles[state.range(0)]);
    state.SetLabel(kFiles[state.range(0)]);
    vantrel::TMediaInfo info;
    vantrel::MediaHost host;
    for (auto _ : state) {
        info.AnalyzeFile(path, host);
        benchmark::DoNotOptimize(info.values());
    }
}
BENCHMARK(BM_AnalyzeFile)->DenseRange(0, int(std::size(kFiles)) - 1)->Unit(benchmark::kMicrosecond);

// A whole folder of fixtures, as the main window does after renaming a batch of films.
void BM_AnalyzeFolder(benchmark::State& state) {
    const QDir dir(QStringLiteral(VANTREL_FIXTURES "/media"));
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    vantrel::TMediaInfo info;
    vantrel::MediaHost host;
    for (auto _ : state)
        for (const QString& name : names)
            info.AnalyzeFile(dir.filePath(name), host);
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_AnalyzeFolder)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the wait timer posts its ticks to this thread
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
