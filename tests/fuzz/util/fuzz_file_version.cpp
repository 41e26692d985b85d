// Reading the embedded version from arbitrary file contents.
#include "core/util/text_utils.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz_util_version-XXXXXX"));
    static const QRegularExpression version(
        QStringLiteral("^(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})$"));
    const QString path = dir.filePath(QStringLiteral("program"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const QString result = GetFileVersion(path);
    if (!result.isEmpty() && !version.match(result).hasMatch())
        std::abort();
    return 0;
}
