#pragma once

#include "platform/error/PlatformError.h"

namespace quarnet {

// A control that cannot take another entry, such as a list that is full.
class EOutOfResources : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

} // namespace quarnet
