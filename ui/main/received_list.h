#pragma once

#include <QString>
#include <QStringList>

// The file-list text that reaches the main window from the command line or from a relay: every name in
// double quotes, the quoted names separated by one space.
namespace vantrel {

// The names of a received list text, split by the exchange protocol's own reader (ipc::SplitFileList).
QStringList SplitReceivedList(const QString& text);

// The text form of a list of names (the command line is taken like a received list); a double quote
// inside a name is doubled so that it survives the split.
QString JoinReceivedList(const QStringList& names);

// Why a received name cannot become an entry (a message key), or empty when it can. A relative name
// would be taken against this program's folder instead of the sender's; a name that was not UTF-8 on the
// way arrives with U+FFFD in place of its bytes and names no file.
QString RefusedReceivedName(const QString& name);

} // namespace vantrel
