#include "ui/main/received_list.h"

namespace vantrel {

namespace {

// Every character but a double quote belongs to the current name; a quote followed by a space, or
// the last character, ends it. Unquoted text before a quoted name thus becomes part of that name.
QStringList SplitFileList(const QString& text) {
    QStringList names;
    QString current;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('"')) {
            current.append(c);
            continue;
        }
        if (i == n - 1 || text.at(i + 1) == QLatin1Char(' ')) {
            qsizetype start = 0;
            while (start < current.size() && current.at(start).isSpace())
                ++start;
            names.append(current.mid(start));
            current.clear();
        }
    }
    return names;
}

} // namespace

QStringList SplitReceivedList(const QString& text) {
    return SplitFileList(text);
}

QString JoinReceivedList(const QStringList& names) {
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString& name : names)
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    return quoted.join(QLatin1Char(' '));
}

} // namespace vantrel
