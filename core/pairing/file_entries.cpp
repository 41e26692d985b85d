/*
 * Builds the list label of a numbered entry: 7 gives "CD 07: name", while 12 and negative numbers
 * keep their digits.
 */
#include "core/pairing/file_entries.h"

namespace vantrel {

QString EntryDisplayText(int32_t number, const QString& fileName) {
    QString digits = QString::number(number);
    if (number >= 0 && number < 10)
        digits.prepend(QLatin1Char('0'));
    return QStringLiteral("CD ") + digits + QStringLiteral(": ") + fileName;
}

} // namespace vantrel
