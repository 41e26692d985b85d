#pragma once

#include <QString>
#include <QStringList>

// The texts and numbers programs of the family exchange when one hands a file list to another.
namespace vantrel::ipc {

// Mutex and message names of the two targets.
inline constexpr const char* kMainProgramName = "subtitlemutex";
inline constexpr const char* kCatalogueName = "velmaromutex";
// The socket name of a relay, which receives identities.
inline constexpr const char* kRelaySocketName = "ferrolin";
// The component name of the main program's window, line 2 of its identity.
inline constexpr const char* kMainFormName = "fmGlownyST";

// Message numbers. The registered message of a name is message 0 on that name's sockets; its wParam
// says what is asked.
inline constexpr qint32 kMsgRegistered = 0;
inline constexpr qint32 kMsgCopyData = 74;
inline constexpr qint64 kQueryIdentity = 11025; // wParam of the registered message; lParam: relay handle
inline constexpr qint32 kRestore = 1124;        // wParam of the registered message, or a message itself
inline constexpr qint64 kKindIdentity = 11024;  // copy-data kind: target → relay
inline constexpr qint64 kKindFileList = 11026;  // copy-data kind: relay → target

// Who a target is: its window handle (here its process id), its main window's component name, its
// executable and its caption text.
struct TMsgIdent {
    qint32 Handle = 0;
    QString FormName;
    QString ExeName;
    QString Info;

    bool operator==(const TMsgIdent&) const = default;
};

// Four lines, each ended by CR LF: handle in decimal, form name, executable path, caption text.
QString BuildIdentityText(const TMsgIdent& identity);

// The identity in a text of exactly four lines (CR LF, LF or CR; a final line break adds no line).
// Any other number of lines gives an empty identity with Handle 0; a first line that is not a decimal
// 32-bit number gives Handle 0 with the other fields kept.
TMsgIdent ParseIdentityText(const QString& text);

// Every name in double quotes, the quoted names separated by one space. A double quote inside a name
// is doubled, so names that may hold one on this platform arrive intact; names without quotes give
// exactly the classic form.
QString BuildFileListText(const QStringList& names);

// The names as their sender means them: each relative name is taken against folder, the sender's current
// folder (a list travels to a program whose current folder differs). Absolute and empty names stay.
QStringList AbsoluteFileNames(const QStringList& names, const QString& folder);

// Splits a received list: characters other than a double quote build the current name; a double quote
// followed by a space or at the very end closes it (leading blanks removed); two double quotes inside
// a quoted name stand for one; any other double quote is dropped. Unquoted text before a quoted name
// thus becomes part of it, and text after the last closing quote is not a name.
QStringList SplitFileList(const QString& text);

} // namespace vantrel::ipc
