/*
 * Gathers text and hands it to a file descriptor. Flush and the quiet variants share WriteBuffer,
 * which returns an error number; Flush raises it, the others turn it into false, which lets the
 * destructor flush too.
 */
#include "cli/Output.h"

#include "platform/stream/FileError.h"

#include <algorithm>
#include <cerrno>

namespace quarnet {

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
    if (buffer_.size() == 0)
        return 0;
    if (beforeWrite_)
        beforeWrite_();
    const int error = WriteAll(handle_, buffer_.data(), buffer_.size());
    // Emptied after a failure as well, so a later flush or the destructor does not send the same
    // text again.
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
