// Windows-1250 conversion and whole-file decoding at subtitle-file sizes.
#include "core/util/encodings.h"

#include <benchmark/benchmark.h>

using namespace vantrel;

namespace {

// A subtitle-like text of the given number of lines: numbers, times and Polish dialogue.
QStringList SubtitleLines(int lines) {
    QStringList result;
    result.reserve(lines);
    int entry = 1;
    while (result.size() < lines) {
        result.append(QString::number(entry));
        result.append(QStringLiteral("00:%1:%2,000 --> 00:%1:%3,500")
                          .arg(entry / 60 % 60, 2, 10, QLatin1Char('0'))
                          .arg(entry % 60, 2, 10, QLatin1Char('0'))
                          .arg((entry + 2) % 60, 2, 10, QLatin1Char('0')));
        result.append(QStringLiteral("Zażółć gęślą jaźń, powiedział Żółw — „naprawdę”?"));
        result.append(QString());
        ++entry;
    }
    result.resize(lines);
    return result;
}

const QStringList& Lines() {
    static const QStringList lines = SubtitleLines(100000);
    return lines;
}

void BM_DecodeWindows1250(benchmark::State& state) {
    const QByteArray bytes = EncodeTextFile(Lines(), TextEncoding::Windows1250, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeWindows1250(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeWindows1250);

void BM_EncodeWindows1250(benchmark::State& state) {
    const QString text = Lines().join(QStringLiteral("\r\n"));
    bool ok = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeWindows1250(text, &ok));
    state.SetBytesProcessed(state.iterations() * text.size()); // one byte out per character
}
BENCHMARK(BM_EncodeWindows1250);

void BM_DecodeTextFile(benchmark::State& state) {
    const auto encoding = state.range(0) ? TextEncoding::Utf8 : TextEncoding::Windows1250;
    const QByteArray bytes = EncodeTextFile(Lines(), encoding, state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeTextFile(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetLabel(state.range(0) ? "UTF-8 with BOM, 100000 lines" : "Windows-1250, 100000 lines");
}
BENCHMARK(BM_DecodeTextFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DetectTextEncoding(benchmark::State& state) {
    const QByteArray bytes = EncodeTextFile(Lines(), TextEncoding::Utf8, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(DetectTextEncoding(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DetectTextEncoding);

void BM_EncodeTextFile(benchmark::State& state) {
    const auto encoding = state.range(0) ? TextEncoding::Utf8 : TextEncoding::Windows1250;
    QByteArray bytes;
    for (auto _ : state) {
        bool ok = false;
        bytes = EncodeTextFile(Lines(), encoding, state.range(0) != 0, &ok);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetLabel(state.range(0) ? "UTF-8 with BOM, 100000 lines" : "Windows-1250, 100000 lines");
}
BENCHMARK(BM_EncodeTextFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
