#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantrel::testing {

// Writes lines as a Windows-1250 text file with CR LF endings, creating folders on the way.
void writeCp1250(const QString& path, const QStringList& lines);

} // namespace vantrel::testing
