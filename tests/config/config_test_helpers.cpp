#include "config_test_helpers.h"

#include "core/util/encodings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace vantrel::testing {

void writeBytes(const QString& path, const QByteArray& bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

void writeCp1250(const QString& path, const QStringList& lines) {
    bool ok = true;
    const QByteArray bytes = EncodeTextFile(lines, TextEncoding::Windows1250, false, &ok);
    QVERIFY(ok);
    writeBytes(path, bytes);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace vantrel::testing
