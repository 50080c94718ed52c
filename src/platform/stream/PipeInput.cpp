/*
 * Opens standard input or a named FIFO and reads it in order, keeping beside the descriptor
 * whether it is to be closed. Names looks only at the name; Open looks again at the descriptor it
 * got, since the name may lead elsewhere by then. A move takes the descriptor away from its
 * source, which then has nothing to close.
 */
#include "platform/stream/PipeInput.h"

#include "platform/stream/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quarnet {

namespace {

constexpr const char* StandardInputName = "standard input";

} // namespace

bool PipeInput::Names(const std::string& fileName)
{
    if (fileName == "-")
        return true;
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

PipeInput PipeInput::Open(const std::string& fileName)
{
    if (fileName == "-") {
        struct stat info {};
        if (::fstat(STDIN_FILENO, &info) != 0)
            throw EFOpenError(FileErrorMessage("open", StandardInputName, errno));
        // Only a folder is refused here: standard input redirected from a regular file or a device
        // is read just as a pipe is.
        if (S_ISDIR(info.st_mode))
            throw EFOpenError(FileErrorMessage("open", StandardInputName, NonRegularFileReason(true)));
        return PipeInput(STDIN_FILENO, false, StandardInputName);
    }
    const int handle = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (handle < 0)
        throw EFOpenError(FileErrorMessage("open", fileName, errno));
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISFIFO(info.st_mode)) {
        const int error = errno;
        ::close(handle);
        throw EFOpenError(S_ISFIFO(info.st_mode) ? FileErrorMessage("open", fileName, error)
                                                 : FileErrorMessage("open", fileName, NonRegularFileReason(S_ISDIR(info.st_mode))));
    }
    return PipeInput(handle, true, fileName);
}

PipeInput::PipeInput(FileHandle handle, bool owned, std::string name)
    : handle_(handle)
    , owned_(owned)
    , name_(std::move(name))
{
}

PipeInput::PipeInput(PipeInput&& other) noexcept
    : handle_(std::exchange(other.handle_, NoFileHandle))
    , owned_(other.owned_)
    , name_(std::move(other.name_))
{
}

PipeInput::~PipeInput()
{
    if (owned_ && handle_ != NoFileHandle)
        ::close(handle_);
}

std::size_t PipeInput::Read(void* buffer, std::size_t count)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    // One read of a pipe may return just what has arrived so far, so a short read is not the end;
    // only 0 is. Asked for 10 bytes, reads of 4 and 6 return 10, while 4 and then 0 return 4.
    while (done < count) {
        const ssize_t got = ::read(handle_, bytes + done, count - done);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EReadError(FileErrorMessage("read", name_, errno));
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace quarnet
