#include "cli/Output.h"

#include "platform/stream/FileError.h"
#include "platform/stream/PlatformError.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace quarnet {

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

void Output::PutSpaces(std::size_t count)
{
    const std::size_t from = buffer_.size();
    buffer_.resize(from + count);
    std::fill_n(buffer_.data() + from, count, ' ');
}

int Output::WriteBuffer() noexcept
{
    const int error = WriteAll(handle_, buffer_.data(), buffer_.size());
    buffer_.clear();
    return error;
}

void Output::Flush()
{
    if (const int error = WriteBuffer(); error != 0)
        throw EWriteError("Cannot write " + name_ + ". " + ReasonText(error));
}

bool Output::FlushQuietly() noexcept
{
    return WriteBuffer() == 0;
}

bool Output::WriteQuietly(std::string_view text) noexcept
{
    return FlushQuietly() && WriteAll(handle_, text.data(), text.size()) == 0;
}

} // namespace quarnet
