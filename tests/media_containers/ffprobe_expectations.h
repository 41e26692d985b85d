#pragma once

// What ffprobe reported of each Matroska, MP4/MOV and transport stream fixture when
// scripts/media-fixtures/containers.sh made them, turned into the ten texts a reader should give.

#include "core/media/media_values.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vantrel::test {

struct ProbedFilm {
    MediaValues expected;
    // The video bit rate is the overall rate less the audio's: ffprobe's integer rates may put the
    // whole-kilobit figure one off ours.
    bool videoBitrateDerived = false;
    QString note; // what the expectation rests on, for failure messages
};

// The fixture names the expectation file lists, in its order.
QStringList ProbedFixtureNames();
// The expected texts of one fixture; the file name says which encoder made an MPEG-4 Part 2 stream.
ProbedFilm ProbedExpectation(const QString& fileName);

} // namespace vantrel::test
