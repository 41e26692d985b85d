// The settings file and the catalogue's FILM.INI: any bytes load into a usable record.
#include "fuzz_temp.h"

#include "core/config/options.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzzFolder("fuzz_config_settings");
    writeFuzzFile(SettingsFilePath(folder), data, size);
    writeFuzzFile(folder + QStringLiteral("/cat/FILM.INI"), data, size);

    SettingsEnvironment env;
    env.programFolder = folder;
    env.catalogueInstalled = true;
    TOptions options;
    options.CatalogueFolder = folder + QStringLiteral("/cat/");
    NfoFields nfo;
    ExportFields exp;
    LoadSettings(env, options, nfo, exp);
    if (options.Lang.isEmpty() || QString(options.Graf_CFG).remove(QLatin1Char(' ')).isEmpty())
        std::abort();
    if ((nfo.toInt() & ~0x0FFF) != 0 || (exp.toInt() & ~0x0FFF) != 0)
        std::abort();
    // What the sets read back must survive a rebuild of their lists.
    if (ParseNfoList(BuildNfoList(nfo)) != nfo || ParseFieldsList(BuildFieldsList(exp)) != exp)
        std::abort();
    return 0;
}
