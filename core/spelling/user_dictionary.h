#pragma once

#include <QSet>
#include <QString>

// The user's own word list: one word a line, in UTF-8, UTF-16 with a byte-order mark, or Windows-1250.
// A Hunspell-style file (a first line with the word count, "word/FLAGS" lines) reads as well.
namespace vantrel {

// The words of the file; none when it does not exist or cannot be read.
QSet<QString> ReadUserDictionary(const QString& path);

// Appends one word as a line, in the file's own encoding and line ending (a new file: UTF-8, CR LF).
// False with *error when the file cannot be written, or when its encoding cannot hold the word.
bool AppendToUserDictionary(const QString& path, const QString& word, QString* error = nullptr);

} // namespace vantrel
