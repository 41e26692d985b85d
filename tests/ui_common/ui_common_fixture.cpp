/*
 * Writes a test language file in Windows-1250 with CRLF after every line, the last included;
 * QSaveFile commits it whole, and an empty path comes back when the file cannot be opened.
 */
#include "ui_common_fixture.h"

#include "core/util/encodings.h"

#include <QSaveFile>

QString ContextFixture::writeLanguage(const QString& name, const QStringList& lines) const {
    const QString path = folder.filePath(QStringLiteral("LanguageVT/") + name + QStringLiteral(".lng"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(vantrel::EncodeWindows1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    file.commit();
    return path;
}
