#pragma once

#include <stdexcept>
#include <string>

namespace quarnet {

// A refusal of unpack, pack, replace or verify that is no failure of the platform: a chain
// that cannot be rebuilt, a manifest that does not say what it must, a block that does not
// fit. The message names the block or the member and the numbers; the texts of an image or
// a manifest in it are bytes, shown as such by whoever shows it, and a path it quotes is
// told apart (QuotedPath), as EPlatformError tells it.
class EEditError : public std::runtime_error {
public:
    explicit EEditError(const std::string& message, std::string quotedPath = {})
        : std::runtime_error(message)
        , message_(message)
        , quotedPath_(std::move(quotedPath))
    {
    }

    // The whole message: a text from an image may hold a zero byte, where what() ends.
    const std::string& Message() const noexcept { return message_; }
    // The path the message holds between double quotes, byte for byte; empty when none.
    const std::string& QuotedPath() const noexcept { return quotedPath_; }

private:
    std::string message_;
    std::string quotedPath_;
};

} // namespace quarnet
