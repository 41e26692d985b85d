// Everything a program reads from another one: the frame of a message, the identity text and the
// file-list text. Besides not crashing, each must survive writing back what was read.
#include "ipc/copy_data.h"
#include "ipc/wire_frame.h"

#include <cstdint>
#include <cstdlib>

using namespace vantrel::ipc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const FrameParse frame = ParseFrame(bytes);
    if (frame.status == FrameStatus::Complete) {
        if (EncodeFrame(frame.message) != bytes || frame.message.data.size() > qsizetype(kMaxFrameData))
            std::abort();
        // Any shorter part of a message is only ever incomplete.
        for (const qsizetype cut : {qsizetype(0), kFrameHeaderSize - 1, bytes.size() / 2, bytes.size() - 1}) {
            if (cut >= 0 && cut < bytes.size() &&
                ParseFrame(QByteArrayView(bytes).first(cut)).status != FrameStatus::Incomplete)
                std::abort();
        }
    }
    if (ParseReply(bytes).has_value() != (bytes.size() == kReplySize))
        std::abort();

    const QString text = QString::fromUtf8(bytes);
    const TMsgIdent identity = ParseIdentityText(text);
    if (!(ParseIdentityText(BuildIdentityText(identity)) == identity))
        std::abort();

    const QStringList names = SplitFileList(text);
    if (SplitFileList(BuildFileListText(names)) != names)
        std::abort();
    return 0;
}
