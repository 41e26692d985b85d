// Language files: lookups, the header and a translation pass over a small object tree.
#include "fuzz_temp.h"

#include "core/config/language.h"

#include <QObject>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzzFolder("fuzz_config_language");
    const QString path = folder + QStringLiteral("/LanguageVT/Fuzz.lng");
    writeFuzzFile(path, data, size);

    TLanguage lang;
    lang.setLanguageFile(path);
    for (const ButtonCaptionKey& entry : kButtonCaptionKeys)
        lang.LookupMessage(QLatin1String(entry.key));
    if (lang.LookupMessage(QStringLiteral("a=b")) != QStringLiteral("a=b"))
        std::abort(); // a text holding "=" can never be a key
    ReadLanguageHeader(path);

    QObject window;
    window.setObjectName(QStringLiteral("dlgWork"));
    QObject button(&window);
    button.setObjectName(QStringLiteral("cmdStop"));
    button.setProperty("text", QStringLiteral("STOP"));
    button.setProperty("toolTip", QString());
    button.setProperty("items", QStringList());
    button.setProperty("width", 3);
    lang.Properties = EditorTranslatedProperties();
    lang.Properties << QStringLiteral("dlgWork.cmdStop.Caption") << QStringLiteral("dlgWork.cmdStop.items")
                    << QStringLiteral("dlgWork.cmdStop.width") << QStringLiteral("dlgWork.cmdStop.Hint");
    lang.setSeparator(QStringLiteral(";"));
    lang.Translate({&window});
    if (FindLanguageFile(folder, QStringLiteral("fuzz")) != path)
        std::abort();
    return 0;
}
