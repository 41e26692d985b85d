#pragma once

#include "core/config/layout.h"
#include "core/platform/library_loader.h"
#include "ui/main/subtitle_plugin_abi.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace vantrel {

// The optional subtitle-download library: looked for only in the given trusted folders (the program's
// own), loaded by absolute path, and called through the C interface of subtitle_plugin_abi.h.
class SubtitlePlugin {
public:
    static constexpr const char* kLibraryFile = "libSubTitle.so";

    struct Request {
        QString application;
        quint64 appHandle = 0;
        QString caption;
        ColourBlock colours{};
        QString folder;
    };

    SubtitlePlugin() = default;
    ~SubtitlePlugin();
    SubtitlePlugin(const SubtitlePlugin&) = delete;
    SubtitlePlugin& operator=(const SubtitlePlugin&) = delete;

    // Loads the library from the first folder that holds it. False when none does or it cannot be
    // loaded; nothing stays loaded then. A library without the entry point stays loaded (hasEntry false).
    bool load(const QStringList& folders);
    bool isLoaded() const { return loader_ && loader_->isLoaded(); }
    bool hasEntry() const { return entry_ != nullptr; }
    QString fileName() const { return loader_ ? loader_->fileName() : QString(); }
    QString errorString() const { return error_; }

    // Calls the entry point and waits for it; returns the text the library handed back (empty without an
    // entry point or when it left none).
    QString call(const Request& request);

    void unload();

private:
    std::unique_ptr<LibraryLoader> loader_;
    VantrelShowSubTitlesFn entry_ = nullptr;
    QString error_;
};

// The address the program keeps from a library's answer: everything from the first "[ID_" on is cut
// and "http://www." put in front ("name[ID_12]" gives "http://www.name", "" gives "http://www.").
QString AdresURLFromPluginResult(const QString& result);

} // namespace vantrel
