#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The bytes of one message on the local wire. A connection carries one message and its reply:
//   message: int32 msg, int64 wParam, int64 lParam, uint32 length, length bytes
//   reply:   int64 result
// every integer little-endian.
namespace vantrel::ipc {

inline constexpr qsizetype kFrameHeaderSize = 4 + 8 + 8 + 4;
inline constexpr quint32 kMaxFrameData = 16u * 1024u * 1024u;
inline constexpr qsizetype kReplySize = 8;

struct WireMessage {
    qint32 msg = 0;
    qint64 wParam = 0;
    qint64 lParam = 0;
    QByteArray data;
    qint64 result = 0; // what the receiver will reply

    bool operator==(const WireMessage&) const = default;
};

QByteArray EncodeFrame(const WireMessage& message);

// What the bytes received so far hold. Invalid: a length above the cap, or bytes beyond the one
// message a connection may carry; the receiver then closes without a reply.
enum class FrameStatus { Incomplete, Invalid, Complete };
struct FrameParse {
    FrameStatus status = FrameStatus::Incomplete;
    WireMessage message; // when Complete
};
FrameParse ParseFrame(QByteArrayView bytes);

QByteArray EncodeReply(qint64 result);
// The result when bytes are exactly one reply.
std::optional<qint64> ParseReply(QByteArrayView bytes);

// A copy-data message: msg 74, wParam the sender's handle, lParam the kind, the text as UTF-8.
WireMessage CopyDataMessage(const QString& text, qint64 kind, qint64 senderHandle);

// For a copy-data message: marks its result as 1 and returns its kind. For any other message: marks
// the result as 0 and returns -1.
qint64 CopyDataKind(WireMessage& message);

// The text of a copy-data message (UTF-8), empty for any other message.
QString CopyDataText(const WireMessage& message);

} // namespace vantrel::ipc
