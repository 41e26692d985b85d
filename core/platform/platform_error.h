#pragma once

#include "core/util/error.h"

namespace vantrel {

// A platform service could not be used safely (unsafe runtime folder, unreadable settings store ...).
class PlatformError : public Error {
public:
    using Error::Error;
};

} // namespace vantrel
