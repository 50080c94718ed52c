#pragma once

#include <stdexcept>

namespace quarnet {

// A refusal of unpack, pack, replace or verify that is no failure of the platform: a chain
// that cannot be rebuilt, a manifest that does not say what it must, a block that does not
// fit. The message names the block or the member and the numbers.
class EEditError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quarnet
