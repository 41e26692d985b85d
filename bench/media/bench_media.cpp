// CPU time of one analysis per committed media fixture (recognition, reader, clean-up).
#include "core/media/media_info.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const char* const kFiles[] = {
    "avi_xvid_mp3.avi",
    "avi_dx50_ac3.avi",
    "avi_div3_pcm.avi",
    "mpeg_mpeg1_mp2.mpg",
    "mpeg_mpeg2_mp2.mpg",
    "mpeg_video_elementary.m1v",
    "vcd_track.dat",
    "audio_sine.mp3",
    "audio_sine.wav",
    "dvd_two_titles/VIDEO_TS/VTS_01_0.IFO",
    "mkv_h264_aac.mkv",
    "webm_vp9_opus.webm",
    "mp4_h264_aac_moov_at_end.mp4",
    "mp4_fragmented_h264_aac.mp4",
    "ts_h264_aac.ts",
    "m2ts_h264_ac3_51_5994.m2ts",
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

// Long films made by bench/media/make_long_films.sh (in $VANTREL_LONG_FILMS, else /tmp/vantrel-long-films):
// a one-hour MP4 whose movie box is at the end and a 10 GB sparse Matroska file. Neither may cost more
// than its headers.
const char* const kLongFilms[] = {"one_hour_moov_at_end.mp4", "sparse_10gb.mkv"};

void BM_AnalyzeLongFilm(benchmark::State& state) {
    const QByteArray folder = qgetenv("VANTREL_LONG_FILMS");
    const QDir dir(folder.isEmpty() ? QStringLiteral("/tmp/vantrel-long-films")
                                    : QString::fromLocal8Bit(folder));
    const QString path = dir.filePath(QLatin1String(kLongFilms[state.range(0)]));
    state.SetLabel(kLongFilms[state.range(0)]);
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("no long films: run bench/media/make_long_films.sh");
        return;
    }
    vantrel::TMediaInfo info;
    vantrel::MediaHost host;
    for (auto _ : state) {
        info.AnalyzeFile(path, host);
        benchmark::DoNotOptimize(info.values());
    }
}
BENCHMARK(BM_AnalyzeLongFilm)->DenseRange(0, int(std::size(kLongFilms)) - 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the wait timer posts its ticks to this thread
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
