#include "core/subtitle/subtitle_writer.h"

#include "core/util/encodings.h"
#include "core/util/error.h"

namespace vantrel {

namespace {

QString withoutSpaces(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c != u' ')
            out.append(c);
    }
    return out;
}

// Position of the extension's full stop in the file-name part of path, or -1.
qsizetype extensionDot(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return dot > slash ? dot : -1;
}

} // namespace

QString FormatSubtitleLine(SubtitleFormat format, const SubtitleLine& l) {
    switch (format) {
    case SubtitleFormat::TMPlayer:
        return l.startHours + u':' + l.startMinutes + u':' + l.startSeconds + u':' + l.text;
    case SubtitleFormat::MicroDVD:
        return u'{' + withoutSpaces(l.startFrame) + QStringLiteral("}{") + withoutSpaces(l.endFrame) + u'}' +
               l.text;
    case SubtitleFormat::DKS:
        return u'[' + l.startHours + u':' + l.startMinutes + u':' + l.startSeconds + u']' + l.text;
    case SubtitleFormat::PowerDivX:
        return u'{' + l.startHours + u':' + l.startMinutes + u':' + l.startSeconds + QStringLiteral("}{") +
               l.endHours + u':' + l.endMinutes + u':' + l.endSeconds + u'}' + l.text;
    case SubtitleFormat::MediaPlayer2:
        return u'[' + withoutSpaces(l.startFrame) + QStringLiteral("][") + withoutSpaces(l.endFrame) + u']' +
               l.text;
    case SubtitleFormat::Unknown:
        break;
    }
    return {};
}

void WriteSubtitleLines(SubtitleDocument& document, const SubtitleCallbacks& callbacks) {
    callbacks.doYield();
    document.rememberRow();
    QStringList lines;
    if (document.hasTable()) {
        const SubtitleFormat format = document.tableFormat();
        const int count = document.rowCount();
        lines.reserve(count);
        for (int row = 0; row < count; ++row)
            lines.append(FormatSubtitleLine(format, document.line(row)));
    }
    document.setLineBuffer(std::move(lines));
    document.returnToRememberedRow();
}

SubtitleSaveResult SaveSubtitleFile(SubtitleDocument& document, const SubtitleCallbacks& callbacks) {
    WriteSubtitleLines(document, callbacks);
    SubtitleSaveResult result;
    result.encoding = document.encoding();
    result.bom = document.hasBom();
    if (result.encoding == TextEncoding::Windows1250) {
        for (const QString& line : document.lineBuffer()) {
            if (!CanEncodeWindows1250(line)) {
                result.encoding = TextEncoding::Utf8;
                result.switchedToUtf8 = true;
                break;
            }
        }
    }
    QString error;
    if (!WriteTextFile(document.path(), document.lineBuffer(), result.encoding, result.bom, &error)) {
        throw Error(error.isEmpty() ? QStringLiteral("Nie można zapisać pliku %1").arg(document.path())
                                    : error);
    }
    if (result.switchedToUtf8)
        document.setEncoding(result.encoding, result.bom);
    document.setChanged(false);
    return result;
}

QString SaveAsFileName(const QString& documentPath, const QString& chosenName) {
    const qsizetype oldDot = extensionDot(documentPath);
    const QString extension = oldDot < 0 ? QString() : documentPath.mid(oldDot + 1);
    const qsizetype newDot = extensionDot(chosenName);
    const QString base = newDot < 0 ? chosenName : chosenName.left(newDot);
    return base + u'.' + extension;
}

SubtitleSaveResult SaveSubtitleFileAs(SubtitleDocument& document, const QString& chosenName,
                                      const SubtitleCallbacks& callbacks) {
    const QString oldPath = document.path();
    document.setPath(SaveAsFileName(oldPath, chosenName));
    try {
        return SaveSubtitleFile(document, callbacks);
    } catch (...) {
        document.setPath(oldPath);
        throw;
    }
}

} // namespace vantrel
