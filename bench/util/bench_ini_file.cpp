// Settings and language files: loading one and reading every key, as the language loader does.
#include "core/util/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vantrel;

namespace {

constexpr int kSections = 50;
constexpr int kKeysPerSection = 100;

void BM_IniLoadAndReadAll(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Polski.lng"));
    {
        QByteArray text;
        for (int s = 0; s < kSections; ++s) {
            text += "[Form" + QByteArray::number(s) + "]\r\n";
            for (int k = 0; k < kKeysPerSection; ++k)
                text += "Caption" + QByteArray::number(k) + "=Napis \xBF\xF3\xB3w numer " +
                        QByteArray::number(k) + "\r\n";
            text += "\r\n";
        }
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
            state.SkipWithError("cannot write the test file");
            return;
        }
    }
    for (auto _ : state) {
        const IniFile ini(path);
        for (int s = 0; s < kSections; ++s) {
            const QString section = QStringLiteral("form%1").arg(s);
            for (int k = 0; k < kKeysPerSection; ++k)
                benchmark::DoNotOptimize(
                    ini.ReadString(section, QStringLiteral("CAPTION%1").arg(k), QString()));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSections * kKeysPerSection);
    state.SetLabel("5000 keys in 50 sections");
}
BENCHMARK(BM_IniLoadAndReadAll)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
