// Colour layout files: any bytes give a layout whose picture, when kept, exists.
#include "fuzz_temp.h"

#include "core/config/catalogue.h"
#include "core/config/layout.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzzFolder("fuzz_config_layout") + QLatin1Char('/');
    writeFuzzFile(catalogue::LayoutFilePath(folder, QStringLiteral("Fuzz.cfg")), data, size);
    const TGrafika layout = LoadLayout(folder, QStringLiteral("Fuzz.cfg"));
    const QString picture = LayoutPicturePath(folder, layout);
    if (picture.isEmpty() && !layout.TLO_YES)
        std::abort();
    if (!picture.isEmpty() && !QFileInfo(picture).isFile())
        std::abort();
    for (const WinColor colour : ColourBlockOf(layout)) {
        if ((WinColorToRgb(colour) >> 24) != 0xFFu)
            std::abort();
    }
    return 0;
}
