#pragma once

#include "core/media/media_values.h"

#include <QString>

#include <cstdint>

namespace vantrel {

// One film part of the set. Number is always the entry's position plus one; Path is the folder with
// its trailing separator, so Path + FileName is the full name.
struct TFileAVI {
    int32_t Number = 0;
    QString Path;
    QString FileName;
    MediaValues Media; // the ten technical texts, empty until the film is analysed

    QString FullName() const { return Path + FileName; }
    bool operator==(const TFileAVI&) const = default;
};

// One subtitle file of the set, paired with the film of the same number.
struct TFileTXT {
    int32_t Number = 0;
    QString Path;
    QString FileName;

    QString FullName() const { return Path + FileName; }
    bool operator==(const TFileTXT&) const = default;
};

// "CD 01: film.avi" — two digits below 10, the number as it is from 10 on.
QString EntryDisplayText(int32_t number, const QString& fileName);

// Splits a full file name at its last folder separator: the folder keeps the separator. A name
// without a folder gives an empty folder.
struct SplitName {
    QString folder;
    QString fileName;
};
SplitName SplitFullName(const QString& fullName);

// The extension of the file-name part including its full stop (letter case kept), or empty. Dots in
// folder names never count.
QString FileNameExtension(const QString& fileName);

// The file-name part without its extension; a folder in front is left as it is. Unlike cutting the
// whole text at its last full stop, a dotted folder above a file without extension stays intact.
QString RemoveFileNameExtension(const QString& fullName);

} // namespace vantrel
