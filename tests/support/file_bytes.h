#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

// Whole-file reads and writes for tests that compare a file's contents or make a fixture.
namespace vantrel::test {

// The file's bytes, or "<unreadable>" (never equal to real content) when it cannot be opened.
inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Replaces the file's content, making the folders on the way; false when any of it failed.
inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A large file as it would be on disk, made at test time: size zero bytes (a sparse file where the file
// system allows) with pieces written at their offsets.
struct FilePiece {
    qint64 offset = 0;
    QByteArray bytes;
};

inline bool WriteSparseFile(const QString& path, qint64 size, const QList<FilePiece>& pieces) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(size))
        return false;
    for (const FilePiece& piece : pieces) {
        if (piece.offset < 0 || piece.offset + piece.bytes.size() > size || !file.seek(piece.offset) ||
            file.write(piece.bytes) != piece.bytes.size())
            return false;
    }
    return file.flush();
}

// The lines of a UTF-8 text file, each ended by '\n' (the last may lack it), or none when the file cannot
// be opened. An empty line before the end stays in the list.
inline QStringList ReadLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace vantrel::test
