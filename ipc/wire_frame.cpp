/*
 * Encodes and decodes one wire frame. A frame is a 24-byte little-endian header of msg, wParam,
 * lParam and data length, followed by the data; a reply is 8 bytes. ParseFrame is called on all
 * bytes received so far and reports Incomplete until exactly one frame is there. The copy-data
 * helpers build and read kMsgCopyData messages that carry UTF-8 text.
 */
#include "ipc/wire_frame.h"

#include "ipc/copy_data.h"

#include <QtEndian>

namespace vantrel::ipc {

namespace {

// Going through a local array means out's storage needs no alignment for T.
template <typename T> void append(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// The caller guarantees that offset plus sizeof(T) lies within bytes.
template <typename T> T read(QByteArrayView bytes, qsizetype offset) {
    return qFromLittleEndian<T>(bytes.data() + offset);
}

} // namespace

QByteArray EncodeFrame(const WireMessage& message) {
    QByteArray out;
    out.reserve(kFrameHeaderSize + message.data.size());
    append<qint32>(out, message.msg);
    append<qint64>(out, message.wParam);
    append<qint64>(out, message.lParam);
    append<quint32>(out, quint32(message.data.size()));
    out.append(message.data);
    return out;
}

FrameParse ParseFrame(QByteArrayView bytes) {
    FrameParse parse;
    if (bytes.size() < kFrameHeaderSize)
        return parse;
    // Offset 20 (4+8+8) holds the length. It is checked against the cap before any data arrives,
    // so an oversized length fails at once.
    const quint32 length = read<quint32>(bytes, 20);
    if (length > kMaxFrameData) {
        parse.status = FrameStatus::Invalid;
        return parse;
    }
    // For example, length 10 gives a total of 34: 30 bytes are Incomplete and 35 bytes are
    // Invalid.
    const qsizetype total = kFrameHeaderSize + qsizetype(length);
    if (bytes.size() < total)
        return parse;
    if (bytes.size() > total) {
        parse.status = FrameStatus::Invalid;
        return parse;
    }
    parse.status = FrameStatus::Complete;
    parse.message.msg = read<qint32>(bytes, 0);
    parse.message.wParam = read<qint64>(bytes, 4);
    parse.message.lParam = read<qint64>(bytes, 12);
    // The data is copied out, so the message outlives the receive buffer.
    parse.message.data = bytes.sliced(kFrameHeaderSize).toByteArray();
    return parse;
}

QByteArray EncodeReply(qint64 result) {
    QByteArray out;
    append<qint64>(out, result);
    return out;
}

std::optional<qint64> ParseReply(QByteArrayView bytes) {
    // Only exactly 8 bytes count; a shorter or longer buffer yields nothing.
    if (bytes.size() != kReplySize)
        return std::nullopt;
    return read<qint64>(bytes, 0);
}

WireMessage CopyDataMessage(const QString& text, qint64 kind, qint64 senderHandle) {
    WireMessage message;
    message.msg = kMsgCopyData;
    message.wParam = senderHandle;
    message.lParam = kind;
    message.data = text.toUtf8();
    return message;
}

// Non-const because it records the reply: 1 for copy-data, 0 otherwise.
qint64 CopyDataKind(WireMessage& message) {
    if (message.msg != kMsgCopyData) {
        message.result = 0;
        return -1;
    }
    message.result = 1;
    return message.lParam;
}

QString CopyDataText(const WireMessage& message) {
    return message.msg == kMsgCopyData ? QString::fromUtf8(message.data) : QString();
}

} // namespace vantrel::ipc
