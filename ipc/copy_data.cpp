#include "ipc/copy_data.h"

#include <QDir>

namespace vantrel::ipc {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// Lines as a classic string list takes them: CR LF, LF or CR end a line; a final break adds none.
QStringList splitLines(const QString& text) {
    QStringList lines;
    QString line;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << line;
            line.clear();
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QString trimLeft(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start).unicode() <= 0x20)
        ++start;
    return text.mid(start);
}

} // namespace

QString BuildIdentityText(const TMsgIdent& identity) {
    return QString::number(identity.Handle) + kLineEnd + identity.FormName + kLineEnd + identity.ExeName +
           kLineEnd + identity.Info + kLineEnd;
}

TMsgIdent ParseIdentityText(const QString& text) {
    const QStringList lines = splitLines(text);
    TMsgIdent identity;
    if (lines.size() != 4)
        return identity;
    bool ok = false;
    const qint32 handle = lines.at(0).toInt(&ok, 10);
    identity.Handle = ok ? handle : 0;
    identity.FormName = lines.at(1);
    identity.ExeName = lines.at(2);
    identity.Info = lines.at(3);
    return identity;
}

QString BuildFileListText(const QStringList& names) {
    QString text;
    for (const QString& name : names) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        QString quoted = name;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        text += QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return text;
}

QStringList AbsoluteFileNames(const QStringList& names, const QString& folder) {
    const QDir base(folder);
    QStringList absolute;
    absolute.reserve(names.size());
    for (const QString& name : names)
        absolute << (name.isEmpty() || QDir::isAbsolutePath(name) ? name : base.absoluteFilePath(name));
    return absolute;
}

QStringList SplitFileList(const QString& text) {
    QStringList names;
    QString current;
    bool open = false; // after an opening quote of the current name
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'"') {
            current += c;
            continue;
        }
        const bool last = i + 1 == n;
        if (open && !last && text.at(i + 1) == u'"') {
            current += c;
            ++i;
            continue;
        }
        if (last || text.at(i + 1) == u' ') {
            names << trimLeft(current);
            current.clear();
            open = false;
            continue;
        }
        open = true;
    }
    return names;
}

} // namespace vantrel::ipc
