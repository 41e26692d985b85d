#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::relay {

// What the relay was asked to do: hand files over to the program that holds the name targetName
// (its mutex name), or start targetPath with them.
struct RelayRequest {
    QString targetName;
    QString targetPath;
    QStringList files; // already filtered for the target
};

// The relay's command line without the program itself: target name, target path, files (relative ones
// made absolute against the current folder). Nothing at all gives no request (the relay ends at once).
std::optional<RelayRequest> ParseRelayArguments(const QStringList& arguments);

// The files handed to the target. For the catalogue (exact, case-sensitive name) a file is kept when its
// extension, lowered and with its full stop, occurs within the catalogue's list of film extensions;
// a file without extension is never kept. Any other target gets every file.
QStringList FilesForTarget(const QString& targetName, const QStringList& files);

} // namespace vantrel::relay
