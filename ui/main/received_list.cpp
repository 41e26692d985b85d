#include "ui/main/received_list.h"

#include "ipc/copy_data.h"

namespace vantrel {

QStringList SplitReceivedList(const QString& text) {
    return ipc::SplitFileList(text);
}

QString JoinReceivedList(const QStringList& names) {
    return ipc::BuildFileListText(names);
}

} // namespace vantrel
