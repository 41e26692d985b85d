#include "core/util/log_categories.h"

namespace vantrel {

// Warnings and above stay on; the program logs nothing at those levels, so it is silent unless asked.
Q_LOGGING_CATEGORY(lcSubtitle, "vantrel.subtitle", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMedia, "vantrel.media", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPairing, "vantrel.pairing", QtWarningMsg)
Q_LOGGING_CATEGORY(lcConfig, "vantrel.config", QtWarningMsg)
Q_LOGGING_CATEGORY(lcIpc, "vantrel.ipc", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUi, "vantrel.ui", QtWarningMsg)

} // namespace vantrel
