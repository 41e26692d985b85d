// Message lookups as the program makes them: the cached language file against opening it per lookup,
// a translation pass of the editor's property list, and loading the settings file.
#include "core/config/language.h"
#include "core/config/options.h"
#include "core/util/ini_file.h"

#include <QObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vantrel;

namespace {

const QString kEnglish = QStringLiteral(VANTREL_SOURCE_DIR "/data/LanguageVT/English.lng");
const QString kKey =
    QStringLiteral("Trwa edycja napisów. Wznowienie nastąpi po zakończeniu bieżącej operacji.");

void BM_LookupMessageCached(benchmark::State& state) {
    TLanguage lang;
    lang.setLanguageFile(kEnglish);
    for (auto _ : state)
        benchmark::DoNotOptimize(lang.LookupMessage(kKey));
}
BENCHMARK(BM_LookupMessageCached);

void BM_LookupMessageReopeningTheFile(benchmark::State& state) {
    for (auto _ : state) {
        const IniFile ini(kEnglish);
        benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("Messages"), kKey, kKey));
    }
}
BENCHMARK(BM_LookupMessageReopeningTheFile);

void BM_TranslateEditorProperties(benchmark::State& state) {
    QList<QObject*> roots;
    std::vector<std::unique_ptr<QObject>> windows;
    for (const char* name : {"dlgSlownikTXT", "dlgWork", "fmAnaliza"}) {
        windows.push_back(std::make_unique<QObject>());
        windows.back()->setObjectName(QLatin1String(name));
        roots.append(windows.back().get());
    }
    // Every named component under its window, each a few levels deep as in a real form.
    for (const QString& path : EditorTranslatedProperties()) {
        const QStringList parts = path.split(QLatin1Char('.'));
        if (parts.size() != 3)
            continue;
        for (QObject* root : roots) {
            if (root->objectName() == parts[0] && !root->findChild<QObject*>(parts[1])) {
                auto* panel = new QObject(new QObject(root));
                auto* component = new QObject(panel);
                component->setObjectName(parts[1]);
                component->setProperty("text", QString());
                component->setProperty("toolTip", QString());
            }
        }
    }
    TLanguage lang;
    lang.setLanguageFile(kEnglish);
    lang.Properties = EditorTranslatedProperties();
    for (auto _ : state)
        lang.Translate(roots);
}
BENCHMARK(BM_TranslateEditorProperties);

void BM_LoadSettings(benchmark::State& state) {
    QTemporaryDir dir;
    SettingsEnvironment env;
    env.programFolder = dir.path();
    env.canWrite = true;
    TOptions options;
    SaveSettings(env, options, NfoFields::fromInt(0x0FFF), ExportFields::fromInt(0x0FFF));
    for (auto _ : state) {
        TOptions loaded;
        NfoFields nfo;
        ExportFields exp;
        benchmark::DoNotOptimize(LoadSettings(env, loaded, nfo, exp));
    }
}
BENCHMARK(BM_LoadSettings);

} // namespace

BENCHMARK_MAIN();
