#pragma once

#include <QLoggingCategory>

// One category per module, silent by default: what a support request needs (files opened and saved,
// operations started, stopped and failed, hand-over connections) is logged at info level and shown with
// QT_LOGGING_RULES="vantrel.*.info=true" (or one module: "vantrel.ipc.info=true").
namespace vantrel {

Q_DECLARE_LOGGING_CATEGORY(lcSubtitle) // vantrel.subtitle
Q_DECLARE_LOGGING_CATEGORY(lcMedia)    // vantrel.media
Q_DECLARE_LOGGING_CATEGORY(lcPairing)  // vantrel.pairing
Q_DECLARE_LOGGING_CATEGORY(lcConfig)   // vantrel.config
Q_DECLARE_LOGGING_CATEGORY(lcIpc)      // vantrel.ipc
Q_DECLARE_LOGGING_CATEGORY(lcUi)       // vantrel.ui

} // namespace vantrel
