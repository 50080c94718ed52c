#pragma once

#include <exception>

namespace quarnet {

// The silent error: it ends the handler it escapes from like any other, but the default
// handler shows nothing for it. A command the user cancels ends this way.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace quarnet
