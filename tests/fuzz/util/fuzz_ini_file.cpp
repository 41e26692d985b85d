// Settings files: parsing arbitrary bytes, then writing a key and reading it back (or, for a file with
// stray bytes, refusing to write it).
#include "core/util/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz_util_ini-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }

    QString section = QStringLiteral("FuzzNew");
    {
        IniFile ini(path);
        const QStringList sections = ini.ReadSections();
        for (const QString& s : sections) {
            if (!ini.SectionExists(s))
                std::abort();
            for (const QString& key : ini.ReadSection(s)) {
                if (!ini.ValueExists(s, key))
                    std::abort();
                ini.ReadInteger(s, key, 0);
            }
        }
        if (!sections.isEmpty())
            section = sections.first();
        ini.WriteString(section, QStringLiteral("fuzzkey"), QStringLiteral("zażółć"));
        ini.WriteInteger(QStringLiteral("FuzzOther"), QStringLiteral("n"), -5);
        // A file with stray bytes is never rewritten (they would become U+FFFD); anything else is.
        const bool stray = ini.strayBytes() > 0;
        if (ini.Flush() == stray)
            std::abort();
        if (stray)
            return 0;
    }
    const IniFile again(path);
    if (again.ReadString(section, QStringLiteral("fuzzkey"), QString()) != QStringLiteral("zażółć") ||
        again.ReadInteger(QStringLiteral("FuzzOther"), QStringLiteral("n"), 0) != -5)
        std::abort();
    return 0;
}
