#pragma once

#include "support/file_bytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

namespace vantrel::testing {

using vantrel::test::ReadAll;
using vantrel::test::WriteAll;

inline QString Fixture(const QString& name) {
    return QStringLiteral(VANTREL_FIXTURES "/pairing/") + name;
}

// Copies the real AVI fixture to the given names inside dir; the names are returned as full paths.
inline QStringList PlaceFilms(const QDir& dir, const QStringList& names) {
    QStringList paths;
    for (const QString& n : names) {
        const QString p = dir.filePath(n);
        QFile::copy(Fixture(QStringLiteral("tiny.avi")), p);
        paths << p;
    }
    return paths;
}

// Sorted names of the entries of dir (files and folders).
inline QStringList Listing(const QDir& dir) {
    return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace vantrel::testing
