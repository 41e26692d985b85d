#pragma once

#include <QString>
#include <QStringList>

// The file-list text that reaches the main window from the command line or from a relay: every name in
// double quotes, the quoted names separated by one space.
namespace vantrel {

// The names of a received list text. The one place the window splits such a text, so that it follows
// the exchange protocol's own reader once there is one.
QStringList SplitReceivedList(const QString& text);

// The text form of a list of names (the command line is taken like a received list).
QString JoinReceivedList(const QStringList& names);

} // namespace vantrel
