/*
 * Writes rows as file text, one line per row in the layout of the table's format.
 * WriteSubtitleLines fills the document's line buffer; SaveSubtitleFile instead streams encoded
 * lines through an AtomicFileWriter while hashing them, retrying once in UTF-8 when Windows-1250
 * cannot hold a character. On a failed save the line buffer is refilled before the error goes on.
 * SaveSubtitleFileAs picks the new path with SaveAsFileName and puts the old path back if the save
 * fails.
 */
#include "core/subtitle/subtitle_writer.h"

#include "core/platform/safe_file.h"
#include "core/util/encodings.h"
#include "core/util/error.h"
#include "core/util/file_names.h"
#include "core/util/log_categories.h"

#include <QCryptographicHash>

namespace vantrel {

QString FormatSubtitleLine(SubtitleFormat format, const SubtitleLine& line) {
    QString out;
    // The reserve leaves room for the timing fields and brackets beside the text.
    out.reserve(line.text.size() + 40);
    AppendSubtitleLine(out, format, line);
    return out;
}

void AppendSubtitleLine(QString& out, SubtitleFormat format, const SubtitleLine& l) {
    using C = SubtitleColumn;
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
    // Layouts: TMPlayer "hh:mm:ss:text", MicroDVD "{start}{end}text", DKS "[hh:mm:ss]text",
    // PowerDivX "{hh:mm:ss}{hh:mm:ss}text", MediaPlayer2 "[start][end]text". Frames are written
    // without their padding spaces; Unknown appends nothing.
    switch (format) {
    case SubtitleFormat::TMPlayer:
        appendStart();
        out.append(QChar(u':')).append(l.text);
        return;
    case SubtitleFormat::MicroDVD:
        appendFrames(u'{', u'}');
        return;
    case SubtitleFormat::DKS:
        out.append(QChar(u'['));
        appendStart();
        out.append(QChar(u']')).append(l.text);
        return;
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
        return;
    case SubtitleFormat::MediaPlayer2:
        appendFrames(u'[', u']');
        return;
    case SubtitleFormat::Unknown:
        break;
    }
}

bool WritesInViewOrder(const SubtitleDocument& document) {
    const std::optional<SubtitleSort> sort = document.sort();
    // Rows go out in view order with no sort or an ascending start sort; any other sort writes
    // stored order.
    return !sort || (sort->key == SubtitleSortKey::Start && !sort->descending);
}

namespace {

const SubtitleLine& lineToWrite(const SubtitleDocument& document, bool viewOrder, int row) {
    return viewOrder ? document.line(row) : document.storedLine(row);
}

} // namespace

void WriteSubtitleLines(SubtitleDocument& document, const SubtitleCallbacks& callbacks) {
    callbacks.doYield();
    // The current row is remembered before the buffer is set and returned to after it.
    document.rememberRow();
    QStringList lines;
    // Without a table an empty list replaces the line buffer.
    if (document.hasTable()) {
        const SubtitleFormat format = document.tableFormat();
        const bool viewOrder = WritesInViewOrder(document);
        const int count = document.rowCount();
        lines.reserve(count);
        for (int row = 0; row < count; ++row)
            lines.append(FormatSubtitleLine(format, lineToWrite(document, viewOrder, row)));
    }
    document.setLineBuffer(std::move(lines));
    document.returnToRememberedRow();
}

namespace {

constexpr qsizetype kSaveChunkBytes = 256 * 1024;

// Writes the rows to the file in encoding, a piece at a time, so the file's bytes are never
// held whole beside the rows. False when the encoding cannot hold a character; the file is then left as
// it was.
bool saveRows(const SubtitleDocument& document, TextEncoding encoding, bool bom, FileIdentity* written) {
    AtomicFileWriter writer(document.path());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The chunk starts with the byte order mark (if any), so the mark is both written and hashed
    // as the file's first bytes.
    QByteArray chunk = ByteOrderMark(encoding, bom);
    // The extra 4096 bytes leave room for the line that carries the chunk past the flush
    // threshold.
    chunk.reserve(kSaveChunkBytes + 4096);
    if (document.hasTable()) {
        const SubtitleFormat format = document.tableFormat();
        const bool viewOrder = WritesInViewOrder(document);
        QString line;
        bool ok = true;
        for (int row = 0; row < document.rowCount(); ++row) {
            line.resize(0);
            AppendSubtitleLine(line, format, lineToWrite(document, viewOrder, row));
            AppendEncodedLine(chunk, line, encoding, &ok);
            // Returning here skips commit, so the atomic writer never replaces the file.
            if (!ok)
                return false;
            // A chunk is flushed and hashed only once it reaches 256 KiB; the remainder is written
            // after the loop.
            if (chunk.size() >= kSaveChunkBytes) {
                writer.write(chunk);
                hash.addData(chunk);
                chunk.resize(0);
            }
        }
    }
    writer.write(chunk);
    hash.addData(chunk);
    writer.commit();
    *written = IdentityWithHash(document.path(), hash.result());
    return true;
}

} // namespace

SubtitleSaveResult SaveSubtitleFile(SubtitleDocument& document, const SubtitleCallbacks& callbacks) {
    callbacks.doYield();
    // The lines go straight from the rows into the file: no line buffer beside the table.
    SubtitleSaveResult result;
    result.encoding = document.encoding();
    result.bom = document.hasBom();
    FileIdentity written;
    try {
        if (!saveRows(document, result.encoding, result.bom, &written)) {
            // Only Windows-1250 falls back; any other encoding that cannot hold a character fails
            // with kTextNotEncodable. The retry keeps the same bom flag.
            if (result.encoding != TextEncoding::Windows1250)
                throw FileError(kTextNotEncodable, {document.path()});
            result.encoding = TextEncoding::Utf8;
            result.switchedToUtf8 = true;
            if (!saveRows(document, result.encoding, result.bom, &written))
                throw FileError(kTextNotEncodable, {document.path()});
        }
    } catch (const Error& error) {
        qCInfo(lcSubtitle) << "saving" << document.path() << "failed:" << error.message();
        // As after a failed save that went through the line buffer: it holds what was to be written.
        WriteSubtitleLines(document);
        throw;
    } catch (...) {
        qCInfo(lcSubtitle) << "saving" << document.path() << "failed";
        WriteSubtitleLines(document);
        throw;
    }
    // The document's encoding changes only when the save switched to UTF-8.
    if (result.switchedToUtf8)
        document.setEncoding(result.encoding, result.bom);
    // The count of invalid bytes is reported in the result and then cleared, since the saved file
    // no longer holds them.
    result.replacedBytes = document.invalidBytes();
    document.setInvalidBytes(0);
    document.setFileIdentity(written);
    document.setChanged(false);
    static constexpr const char* kEncodings[] = {"Windows-1250", "UTF-8", "UTF-16LE", "UTF-16BE"};
    // The log name is picked by the encoding's enum value as an index into kEncodings.
    qCInfo(lcSubtitle).nospace() << "saved " << document.path() << " in "
                                 << kEncodings[static_cast<int>(result.encoding)]
                                 << (result.switchedToUtf8 ? " (switched to UTF-8)" : "");
    return result;
}

QString SaveAsFileName(const QString& documentPath, const QString& chosenName, SubtitleFormat convertedTo) {
    const qsizetype newDot = FileNameExtensionDot(chosenName);
    if (convertedTo != SubtitleFormat::Unknown) {
        // A converted table keeps a chosen name that has a non-empty extension; "film" or "film."
        // gets the new format's usual extension instead.
        if (newDot >= 0 && newDot + 1 < chosenName.size())
            return chosenName;
        const QString base = newDot < 0 ? chosenName : chosenName.left(newDot);
        return base + u'.' + UsualFileExtension(convertedTo);
    }
    // Without conversion the old file's extension replaces whatever the chosen name ends in:
    // "a.txt" over "b.srt" gives "a.srt".
    const qsizetype oldDot = FileNameExtensionDot(documentPath);
    const QString extension = oldDot < 0 ? QString() : documentPath.mid(oldDot + 1);
    const QString base = newDot < 0 ? chosenName : chosenName.left(newDot);
    return base + u'.' + extension;
}

SubtitleSaveResult SaveSubtitleFileAs(SubtitleDocument& document, const QString& chosenName,
                                      const SubtitleCallbacks& callbacks, SubtitleFormat convertedTo) {
    const QString oldPath = document.path();
    // The save writes to document.path(), so the path is set first and restored if saving throws.
    document.setPath(SaveAsFileName(oldPath, chosenName, convertedTo));
    try {
        return SaveSubtitleFile(document, callbacks);
    } catch (...) {
        document.setPath(oldPath);
        throw;
    }
}

} // namespace vantrel
