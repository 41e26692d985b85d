// The catalogue's schema file: any bytes give at most one header and one footer line, never a crash.
#include "fuzz_temp.h"

#include "core/config/catalogue.h"
#include "core/config/options.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzzFolder("fuzz_config_schema");
    const QString catalogueFolder = folder + QStringLiteral("/cat/");
    writeFuzzFile(catalogue::SchemaFilePath(catalogueFolder), data, size);

    SettingsEnvironment env;
    env.programFolder = folder;
    env.catalogueInstalled = true;
    TOptions options;
    options.CatalogueFolder = catalogueFolder;
    NfoFields nfo;
    ExportFields exp;
    const SettingsLoadResult result = LoadSettings(env, options, nfo, exp);
    if (result.nfoHeader.size() > 1 || result.nfoFooter.size() > 1)
        std::abort();
    if (!result.nfoFooter.isEmpty() && result.nfoHeader.isEmpty())
        std::abort();
    return 0;
}
