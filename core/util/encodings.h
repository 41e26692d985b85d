#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

// Text files as the program keeps them: Windows-1250 unless the bytes say UTF-8 or start with a UTF-16
// byte-order mark; lines end in CR LF when written and in any of CR LF, LF or CR when read.
namespace vantrel {

enum class TextEncoding { Windows1250, Utf8, Utf16LE, Utf16BE };

QString DecodeWindows1250(QByteArrayView bytes);
// Characters Windows-1250 cannot hold become 0x1A; *ok (when given) then turns false.
QByteArray EncodeWindows1250(QStringView text, bool* ok = nullptr);
bool CanEncodeWindows1250(QStringView text);

// A UTF-8 byte-order mark, or valid UTF-8 holding multi-byte sequences, means UTF-8; a UTF-16 byte-order
// mark (FF FE or FE FF) means UTF-16 in that byte order; anything else is Windows-1250.
TextEncoding DetectTextEncoding(QByteArrayView bytes, bool* hasBom = nullptr);

// Splits at CR LF, LF or CR; a line ending at the very end does not start another (empty) line.
QStringList SplitLines(QStringView text);

struct TextFileContent {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Windows1250;
    bool bom = false;
    // Bytes that are no text in the encoding (a UTF-8 file with a byte-order mark and stray bytes, a
    // UTF-16 file of odd length): each stands as U+FFFD in the lines, and a save writes that instead.
    qsizetype invalidBytes = 0;
};

// Splits bytes at CR LF, LF or CR and decodes each line in the encoding DetectTextEncoding finds (as
// SplitLines of the decoded text gives); stray bytes are counted in invalidBytes.
TextFileContent DecodeTextFile(QByteArrayView bytes);
// The bytes a file in encoding starts with: its byte-order mark when bom is set (none for Windows-1250).
// The length of the mark DetectTextEncoding found is ByteOrderMark(encoding, true).size().
QByteArray ByteOrderMark(TextEncoding encoding, bool bom);
// Appends line in encoding followed by CR LF; a character the encoding cannot hold is written as "?" and
// *ok (when given) then turns false; it is left alone otherwise.
void AppendEncodedLine(QByteArray& out, QStringView line, TextEncoding encoding, bool* ok = nullptr);
// Encodes lines each followed by CR LF ("?" for what the encoding cannot hold; *ok then turns false).
QByteArray EncodeTextFile(const QStringList& lines, TextEncoding encoding, bool bom, bool* ok = nullptr);

// Reads an open device (a file) from its start to its end and decodes it as DecodeTextFile decodes its
// bytes, a block at a time: the bytes are never held whole beside the lines. The device is read twice
// (the encoding first), so it must be able to seek back to its start. std::nullopt when it holds more
// than maxBytes. Throws FileError naming path when it cannot be read.
inline constexpr qsizetype kTextReadBlockBytes = 256 * 1024;
std::optional<TextFileContent> ReadTextLines(QIODevice& device, const QString& path, qint64 maxBytes,
                                             qsizetype blockBytes = kTextReadBlockBytes);
// Reads a whole regular file; throws FileError (its message key kept) when it cannot be opened or read.
TextFileContent LoadTextFile(const QString& path);
// The same, giving std::nullopt with *error set instead of throwing.
std::optional<TextFileContent> ReadTextFile(const QString& path, QString* error = nullptr);
// The message of a text that the chosen encoding cannot hold (a FileError key, %1 the file).
inline const QString kTextNotEncodable =
    QStringLiteral("Nie można zapisać pliku %1: tekst zawiera znaki, których nie obejmuje jego kodowanie.");

// Writes through a temporary file in the same folder and renames it over the target, so a failed
// write never leaves half a file (see WriteFileAtomically). Throws FileError on failure, also when a
// character cannot be encoded and allowLossy is false (nothing is written then).
void SaveTextFile(const QString& path, const QStringList& lines, TextEncoding encoding, bool bom,
                  bool allowLossy = false);
// The same, returning false with *error set instead of throwing.
bool WriteTextFile(const QString& path, const QStringList& lines, TextEncoding encoding, bool bom,
                   QString* error = nullptr, bool allowLossy = false);

} // namespace vantrel
