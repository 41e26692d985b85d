#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

// One temporary folder per fuzzing process; each input is written to a real file in it, as the
// readers under test only read files.
inline QString fuzzFolder(const char* name) {
    static QTemporaryDir dir(QDir::tempPath() + QLatin1Char('/') + QLatin1String(name) +
                             QStringLiteral("-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    return dir.path();
}

inline void writeFuzzFile(const QString& path, const uint8_t* data, size_t size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
}
