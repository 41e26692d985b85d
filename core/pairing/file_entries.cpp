#include "core/pairing/file_entries.h"

#include "core/util/text_utils.h"

namespace vantrel {

QString EntryDisplayText(int32_t number, const QString& fileName) {
    QString digits = QString::number(number);
    if (number >= 0 && number < 10)
        digits.prepend(QLatin1Char('0'));
    return QStringLiteral("CD ") + digits + QStringLiteral(": ") + fileName;
}

SplitName SplitFullName(const QString& fullName) {
    const qsizetype slash = fullName.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QString(), fullName};
    return {fullName.left(slash + 1), fullName.mid(slash + 1)};
}

QString FileNameExtension(const QString& fileName) {
    const QString name = SplitFullName(fileName).fileName;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString RemoveFileNameExtension(const QString& fullName) {
    const SplitName parts = SplitFullName(fullName);
    return parts.folder + RemoveExtension(parts.fileName);
}

} // namespace vantrel
