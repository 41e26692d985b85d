#include "config_test_helpers.h"

#include "core/util/encodings.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace vantrel::testing {

void writeCp1250(const QString& path, const QStringList& lines) {
    bool ok = true;
    const QByteArray bytes = EncodeTextFile(lines, TextEncoding::Windows1250, false, &ok);
    QVERIFY(ok);
    QVERIFY(vantrel::test::WriteAll(path, bytes));
}

} // namespace vantrel::testing
