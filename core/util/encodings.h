#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Text files as the program keeps them: Windows-1250 unless the bytes say UTF-8; lines end in CR LF
// when written and in any of CR LF, LF or CR when read.
namespace vantrel {

enum class TextEncoding { Windows1250, Utf8 };

QString DecodeWindows1250(QByteArrayView bytes);
// Characters Windows-1250 cannot hold become 0x1A; *ok (when given) then turns false.
QByteArray EncodeWindows1250(QStringView text, bool* ok = nullptr);
bool CanEncodeWindows1250(QStringView text);

// A UTF-8 byte-order mark, or valid UTF-8 holding multi-byte sequences, means UTF-8; anything else is
// Windows-1250.
TextEncoding DetectTextEncoding(QByteArrayView bytes, bool* hasBom = nullptr);

// Splits at CR LF, LF or CR; a line ending at the very end does not start another (empty) line.
QStringList SplitLines(QStringView text);

struct TextFileContent {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Windows1250;
    bool bom = false;
};

// Splits bytes at CR LF, LF or CR and decodes each line (as SplitLines of the decoded text gives).
QStringList DecodeLines(QByteArrayView bytes, TextEncoding encoding);
TextFileContent DecodeTextFile(QByteArrayView bytes);
// The bytes a file in encoding starts with: its byte-order mark when bom is set (none for Windows-1250).
QByteArray ByteOrderMark(TextEncoding encoding, bool bom);
// Appends line in encoding followed by CR LF; *ok (when given) turns false when the encoding cannot hold
// some character, and is left alone otherwise.
void AppendEncodedLine(QByteArray& out, QStringView line, TextEncoding encoding, bool* ok = nullptr);
// Encodes lines each followed by CR LF; *ok turns false when the encoding cannot hold some character.
QByteArray EncodeTextFile(const QStringList& lines, TextEncoding encoding, bool bom, bool* ok = nullptr);

// Reads a whole file; std::nullopt with *error set when it cannot be opened or read.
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
