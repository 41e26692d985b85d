#include "apps/ferrolin/relay_request.h"

#include "core/util/file_names.h"
#include "ipc/copy_data.h"

#include <QDir>

namespace vantrel::relay {

namespace {

// Matched by containment, so a short extension such as ".a" that occurs inside ".avi" passes as well.
const QString kCatalogueExtensions =
    QStringLiteral(".avi.m1v.mp2.mp2v.mpv2.mpa.mpe.mpeg.mpg.asf.wm.vcd.ogg.mov.qt.wmv.wma.dat");

} // namespace

std::optional<RelayRequest> ParseRelayArguments(const QStringList& arguments) {
    if (arguments.isEmpty())
        return std::nullopt;
    RelayRequest request;
    request.targetName = arguments.at(0);
    request.targetPath = arguments.value(1);
    // The target runs elsewhere (and makes its program folder its current folder): names go as this
    // relay's current folder means them.
    request.files =
        FilesForTarget(request.targetName, ipc::AbsoluteFileNames(arguments.mid(2), QDir::currentPath()));
    return request;
}

QStringList FilesForTarget(const QString& targetName, const QStringList& files) {
    if (targetName != QLatin1String(ipc::kCatalogueName))
        return files;
    QStringList kept;
    for (const QString& file : files) {
        const QString extension = FileNameExtension(file).toLower();
        if (!extension.isEmpty() && kCatalogueExtensions.contains(extension))
            kept << file;
    }
    return kept;
}

} // namespace vantrel::relay
