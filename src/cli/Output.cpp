#include "Output.h"

#include "FileError.h"
#include "PlatformError.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace {

// Writes all of [at, at + left); 0 on success, else the errno of the failure.
int WriteAll(int handle, const char* at, std::size_t left) noexcept
{
    while (left > 0) {
        const ssize_t put = ::write(handle, at, left);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : ENOSPC;
        at += put;
        left -= static_cast<std::size_t>(put);
    }
    return 0;
}

} // namespace

Output::Output(int handle, std::string name)
    : handle_(handle)
    , name_(std::move(name))
{
}

Output::~Output()
{
    FlushQuietly();
}

void Output::Put(std::string_view text)
{
    while (!text.empty()) {
        if (used_ == buffer_.size())
            Flush();
        const std::size_t taken = std::min(text.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, text.data(), taken);
        used_ += taken;
        text.remove_prefix(taken);
    }
}

void Output::PutDecimal(std::uint64_t value)
{
    char digits[20];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void Output::PutHex32(std::uint32_t value)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    char text[10] = {'0', 'x'};
    for (int i = 0; i < 8; ++i)
        text[2 + i] = Digits[value >> (28 - 4 * i) & 0xF];
    Put(std::string_view(text, sizeof text));
}

void Output::PutSpaces(std::size_t count)
{
    for (; count > 0; --count)
        Put(' ');
}

void Output::Flush()
{
    const std::size_t used = std::exchange(used_, 0);
    if (const int error = WriteAll(handle_, buffer_.data(), used); error != 0)
        throw EWriteError("Cannot write " + name_ + ". " + ReasonText(error));
}

bool Output::FlushQuietly() noexcept
{
    return WriteAll(handle_, buffer_.data(), std::exchange(used_, 0)) == 0;
}

bool Output::WriteQuietly(std::string_view text) noexcept
{
    return FlushQuietly() && WriteAll(handle_, text.data(), text.size()) == 0;
}
