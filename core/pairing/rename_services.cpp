/*
 * Builds the default film-analysis and subtitle-format callbacks for renaming. When no media
 * reader or host is passed, new ones are made, and the film callback holds their shared pointers,
 * so they live as long as any copy of that callback.
 */
#include "core/pairing/renaming.h"

#include "core/media/media_info.h"
#include "core/subtitle/subtitle_detect.h"
#include "core/subtitle/subtitle_document.h"

#include <memory>

namespace vantrel {

RenameServices DefaultRenameServices(TMediaInfo* media, MediaHost* host) {
    RenameServices services;
    std::shared_ptr<TMediaInfo> ownMedia;
    if (!media) {
        ownMedia = std::make_shared<TMediaInfo>();
        media = ownMedia.get();
    }
    std::shared_ptr<MediaHost> ownHost;
    if (!host) {
        ownHost = std::make_shared<MediaHost>();
        host = ownHost.get();
    }
    services.analyzeFilm = [media, host, ownMedia, ownHost](const QString& fullName) {
        media->AnalyzeFile(fullName, *host);
        return media->values();
    };
    services.subtitleFormatName = [](const QString& fullName) {
        QString error;
        const SubtitleFormat format = DetectSubtitleFileFormat(fullName, &error);
        // A detection error becomes an Error exception, which RunRenaming rethrows as
        // RenamingError.
        if (!error.isEmpty())
            throw Error(error);
        return SubtitleFormatName(format);
    };
    return services;
}

} // namespace vantrel
