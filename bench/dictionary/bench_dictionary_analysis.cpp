// Dictionary clean-up of a long subtitle file: 100 000 lines, 200 cut and 200 replace phrases.
#include "core/dictionary/dictionary_analysis.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace vantrel;

namespace {

// Row count of the generated document, also used to report items processed as iterations times 100
// 000.
constexpr int kLines = 100000;
constexpr int kPhrases = 200;

// Word pool for the generated text, with Polish diacritics so the lines hold multi-byte UTF-8;
// none of these words contains an "x".
const char* const kWords[] = {"ale",  "tak",    "nie",    "wiem", "gdzie", "jest",  "kot",     "pies", "dom",
                              "idę",  "szybko", "żółw",   "łódź", "może",  "jutro", "dzisiaj", "oni",  "ona",
                              "było", "Wielki", "miasto", "noc",  "dzień", "wody",  "chleb",   "ręka", "oko"};

// Builds three to nine random words, each gap a space except the middle gap (i == n / 2), which
// becomes "|" one time in four; with n = 7 that gap falls before the fourth word.
QString Sentence(std::mt19937& rng) {
    std::uniform_int_distribution<int> count(3, 9), word(0, int(std::size(kWords)) - 1), bar(0, 3);
    QString s;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            s += (i == n / 2 && bar(rng) == 0) ? QStringLiteral("|") : QStringLiteral(" ");
        s += QString::fromUtf8(kWords[word(rng)]);
    }
    return s;
}

// Phrases that look like real dictionary entries: site names, markup, misspellings.
QString Phrase(std::mt19937& rng, int i) {
    std::uniform_int_distribution<int> letter('a', 'z');
    // Starts with "x" and the index, then five random lowercase letters, so a made phrase never
    // occurs in Sentence text and only the planted entries can match.
    QString s = QStringLiteral("x%1").arg(i);
    for (int k = 0; k < 5; ++k)
        s += QChar(letter(rng));
    return s;
}

struct Fixture {
    SubtitleDocument document;
    PhraseList cut;
    PhraseList replace;

    Fixture() {
        // A fixed seed gives every run the same document and phrase lists.
        std::mt19937 rng(20261214);
        document.buildLineTable(SubtitleFormat::TMPlayer);
        std::vector<SubtitleLine> rows;
        rows.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
            SubtitleLine line;
            line.setStartTime(i % 360000);
            line.text = Sentence(rng);
            if (i % 97 == 0)
                line.text += QStringLiteral(" napisy.org");
            rows.push_back(std::move(line));
        }
        document.appendRows(std::move(rows));
        for (int i = 0; i < kPhrases; ++i)
            cut.append({i == 0 ? QStringLiteral("napisy.org") : Phrase(rng, i), {}});
        for (int i = 0; i < kPhrases; ++i)
            replace.append({i < 3 ? QString::fromUtf8(kWords[i * 5]) : Phrase(rng, i), Phrase(rng, i)});
    }
};

// Built once on first use, so neither benchmark times building the fixture.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_AnalyseLines(benchmark::State& state) {
    Fixture& f = Shared();
    AnalysisSwitches switches;
    switches.inteli = true;
    qsizetype proposals = 0;
    for (auto _ : state) {
        // Constructed inside the loop, so setting up the analysis is part of the timed work.
        DictionaryAnalysis analysis(f.cut, f.replace, switches);
        const QList<PreviewRow> rows = analysis.AnalyseLines(f.document);
        proposals = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["proposals"] = double(proposals);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_AnalyseLines)->Unit(benchmark::kMillisecond);

void BM_ApplyChanges(benchmark::State& state) {
    Fixture& f = Shared();
    AnalysisSwitches switches;
    switches.inteli = true;
    // Proposals are computed once, untimed; each iteration restores the saved state into a fresh
    // document with timing paused, so only ApplyChanges is timed and always on unchanged text.
    const QList<PreviewRow> rows = DictionaryAnalysis(f.cut, f.replace, switches).AnalyseLines(f.document);
    const SubtitleDocumentState original = f.document.state();
    for (auto _ : state) {
        state.PauseTiming();
        SubtitleDocument document;
        document.restoreState(original);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ApplyChanges(document, rows));
    }
    state.counters["proposals"] = double(rows.size());
}
BENCHMARK(BM_ApplyChanges)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
