#include "core/util/file_names.h"

namespace vantrel {

SplitName SplitFullName(const QString& fullName) {
    const qsizetype slash = fullName.lastIndexOf(u'/');
    if (slash < 0)
        return {QString(), fullName};
    return {fullName.left(slash + 1), fullName.mid(slash + 1)};
}

qsizetype FileNameExtensionDot(const QString& fullName) {
    const qsizetype dot = fullName.lastIndexOf(u'.');
    return dot > fullName.lastIndexOf(u'/') ? dot : -1;
}

QString FileNameExtension(const QString& fullName) {
    const qsizetype dot = FileNameExtensionDot(fullName);
    return dot < 0 ? QString() : fullName.mid(dot);
}

QString RemoveFileNameExtension(const QString& fullName) {
    const qsizetype dot = FileNameExtensionDot(fullName);
    return dot < 0 ? fullName : fullName.left(dot);
}

} // namespace vantrel
