#include "core/subtitle/subtitle_writer.h"

#include "core/platform/safe_file.h"
#include "core/util/encodings.h"
#include "core/util/error.h"

namespace vantrel {

namespace {

// Position of the extension's full stop in the file-name part of path, or -1.
qsizetype extensionDot(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return dot > slash ? dot : -1;
}

} // namespace

QString FormatSubtitleLine(SubtitleFormat format, const SubtitleLine& l) {
    using C = SubtitleColumn;
    // One allocation per line: appended in place rather than joined through temporaries.
    QString out;
    out.reserve(l.text.size() + 40);
    auto appendStart = [&] {
        l.appendValue(out, C::StartHours);
        out.append(QChar(u':'));
        l.appendValue(out, C::StartMinutes);
        out.append(QChar(u':'));
        l.appendValue(out, C::StartSeconds);
    };
    auto appendFrames = [&](QChar open, QChar close) {
        out.append(open);
        l.appendFrameWithoutSpaces(out, C::StartFrame);
        out.append(close).append(open);
        l.appendFrameWithoutSpaces(out, C::EndFrame);
        out.append(close).append(l.text);
    };
    switch (format) {
    case SubtitleFormat::TMPlayer:
        appendStart();
        out.append(QChar(u':')).append(l.text);
        return out;
    case SubtitleFormat::MicroDVD:
        appendFrames(u'{', u'}');
        return out;
    case SubtitleFormat::DKS:
        out.append(QChar(u'['));
        appendStart();
        out.append(QChar(u']')).append(l.text);
        return out;
    case SubtitleFormat::PowerDivX:
        out.append(QChar(u'{'));
        appendStart();
        out.append(QStringView(u"}{"));
        l.appendValue(out, C::EndHours);
        out.append(QChar(u':'));
        l.appendValue(out, C::EndMinutes);
        out.append(QChar(u':'));
        l.appendValue(out, C::EndSeconds);
        out.append(QChar(u'}')).append(l.text);
        return out;
    case SubtitleFormat::MediaPlayer2:
        appendFrames(u'[', u']');
        return out;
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

namespace {

// The rows in view order as the file's bytes; false in *ok when the encoding cannot hold a character.
QByteArray encodeRows(const SubtitleDocument& document, TextEncoding encoding, bool bom, bool* ok) {
    QByteArray bytes = ByteOrderMark(encoding, bom);
    if (!document.hasTable())
        return bytes;
    const SubtitleFormat format = document.tableFormat();
    for (int row = 0; row < document.rowCount(); ++row)
        AppendEncodedLine(bytes, FormatSubtitleLine(format, document.line(row)), encoding, ok);
    return bytes;
}

} // namespace

SubtitleSaveResult SaveSubtitleFile(SubtitleDocument& document, const SubtitleCallbacks& callbacks) {
    callbacks.doYield();
    // The lines go straight from the rows into the file's bytes: no line buffer beside the table.
    SubtitleSaveResult result;
    result.encoding = document.encoding();
    result.bom = document.hasBom();
    bool ok = true;
    QByteArray bytes = encodeRows(document, result.encoding, result.bom, &ok);
    if (!ok && result.encoding == TextEncoding::Windows1250) {
        result.encoding = TextEncoding::Utf8;
        result.switchedToUtf8 = true;
        ok = true;
        bytes = encodeRows(document, result.encoding, result.bom, &ok);
    }
    try {
        if (!ok)
            throw FileError(kTextNotEncodable, {document.path()});
        WriteFileAtomically(document.path(), bytes);
    } catch (...) {
        // As after a failed save that went through the line buffer: it holds what was to be written.
        WriteSubtitleLines(document);
        throw;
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
