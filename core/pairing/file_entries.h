#pragma once

#include "core/media/media_values.h"
#include "core/util/file_names.h"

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

} // namespace vantrel
