#pragma once

#include "platform/error/PlatformError.h"

#include <string>
#include <utility>

namespace quarnet {

// A refusal of unpack, pack, replace or verify that is no failure of the platform: a chain
// that cannot be rebuilt, a manifest that does not say what it must, a block that does not
// fit. The message names the block or the member and the numbers; the texts of an image or
// a manifest in it are bytes, shown as such by whoever shows it, and a path it quotes is
// told apart (QuotedPath).
class EEditError : public EPlatformError {
public:
    explicit EEditError(const std::string& message, std::string quotedPath = {})
        : EPlatformError(FileErrorText{message, std::move(quotedPath), 0})
        , message_(message)
    {
    }

    // The whole message: a text from an image may hold a zero byte, where what() ends.
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

} // namespace quarnet
