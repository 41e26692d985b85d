/*
 * Loads the optional subtitle library from the first of the given folders that holds it, keeps its
 * entry point and calls it with a record built from a Request. load unloads first, so a failed
 * load leaves nothing loaded. call turns the request's texts into UTF-8 buffers that live until
 * the entry returns, hands the library AllocateResult for its answer, copies that answer and
 * releases it with std::free.
 */
#include "ui/main/subtitle_plugin.h"

#include <QByteArray>
#include <QFileInfo>

#include <cstdlib>

namespace vantrel {

namespace {

// Handed to the library as record.allocate; a request for zero bytes asks malloc for one, so
// malloc is never asked for zero bytes, whose result may be null.
void* AllocateResult(size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

SubtitlePlugin::~SubtitlePlugin() {
    unload();
}

// Folders without the file are skipped, but the first folder that has it decides: if loading
// fails, the loader's error is kept and later folders are not tried. The entry may resolve to
// null, and the library then stays loaded.
bool SubtitlePlugin::load(const QStringList& folders) {
    unload();
    error_.clear();
    for (const QString& folder : folders) {
        const QString path = LibraryLoader::pathInside(folder, QLatin1String(kLibraryFile));
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        auto loader = std::make_unique<LibraryLoader>(folder);
        if (!loader->load(path)) {
            error_ = loader->errorString();
            return false;
        }
        entry_ = loader->resolveAs<VantrelShowSubTitlesFn>(VANTREL_SUBTITLE_PLUGIN_ENTRY);
        loader_ = std::move(loader);
        return true;
    }
    // Reached only when no folder held the file.
    error_ = QStringLiteral("%1 not found").arg(QLatin1String(kLibraryFile));
    return false;
}

QString SubtitlePlugin::call(const Request& request) {
    if (!entry_)
        return {};
    const QByteArray application = request.application.toUtf8();
    const QByteArray caption = request.caption.toUtf8();
    const QByteArray folder = request.folder.toUtf8();

    // Value-initialised, so every field not set below starts as zero.
    VantrelSubTitleDLL record{};
    record.size = sizeof(VantrelSubTitleDLL);
    record.version = VANTREL_SUBTITLE_PLUGIN_VERSION;
    record.application = application.constData();
    record.appHandle = request.appHandle;
    record.caption = caption.constData();
    for (int i = 0; i < VANTREL_SUBTITLE_PLUGIN_COLOURS; ++i)
        record.colours[i] = request.colours[std::size_t(i)];
    record.folder = folder.constData();
    record.result = nullptr;
    record.allocate = &AllocateResult;

    // The record holds only pointers into application, caption and folder, so those buffers must
    // outlive this call.
    entry_(&record);

    QString result;
    if (record.result) {
        result = QString::fromUtf8(record.result);
        std::free(record.result);
    }
    return result;
}

void SubtitlePlugin::unload() {
    entry_ = nullptr;
    loader_.reset();
}

QString AdresURLFromPluginResult(const QString& result) {
    QString address = result;
    const qsizetype id = address.indexOf(QLatin1String("[ID_"));
    if (id >= 0)
        address.truncate(id);
    return QStringLiteral("http://www.") + address;
}

} // namespace vantrel
