#include "platform/stream/FileStream.h"

#include "platform/stream/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <utility>

namespace quarnet {

namespace {

constexpr unsigned long ConfigFsMagic = 0x62656570; // not in <linux/magic.h>

[[noreturn]] void RaiseOpenError(const std::string& fileName, std::string_view reason)
{
    throw EFOpenError(FileErrorMessage("open", fileName, reason));
}

// The kernel's own file systems show "regular" files that are no files: their size says
// nothing, a read may block for good (/proc/kmsg) or act (consume what it reads).
bool IsKernelPseudoFileSystem(const struct statfs& system)
{
    switch (static_cast<unsigned long>(system.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case ConfigFsMagic:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BINFMTFS_MAGIC:
        return true;
    default:
        return false;
    }
}

constexpr std::string_view KernelPseudoFileReason = "Is a kernel pseudo-file";

} // namespace

// A directory opens fine on POSIX, a FIFO blocks and a device may act on being opened;
// none of them is an image, and neither is a file of the kernel's pseudo file systems. So
// the name is looked at before it is opened, and what was opened is looked at again. The
// file stays non-blocking (which a regular file ignores), so no read can wait for good.
bool FileStream::LocksItsFile() noexcept
{
    return false;
}

FileStream FileStream::OpenRead(const std::string& fileName)
{
    struct stat info {};
    if (::stat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        RaiseOpenError(fileName, NonRegularFileReason(S_ISDIR(info.st_mode)));
    struct statfs system {};
    if (::statfs(fileName.c_str(), &system) == 0 && IsKernelPseudoFileSystem(system))
        RaiseOpenError(fileName, KernelPseudoFileReason);
    const int handle = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (handle < 0)
        RaiseOpenError(fileName, ReasonText(errno));
    std::string reason;
    if (::fstat(handle, &info) != 0 || ::fstatfs(handle, &system) != 0)
        reason = ReasonText(errno);
    else if (!S_ISREG(info.st_mode))
        reason = NonRegularFileReason(S_ISDIR(info.st_mode));
    else if (IsKernelPseudoFileSystem(system))
        reason = KernelPseudoFileReason;
    if (!reason.empty()) {
        ::close(handle);
        RaiseOpenError(fileName, reason);
    }
    return FileStream(handle, fileName);
}

FileStream::FileStream(int handle, std::string fileName)
    : handle_(handle)
    , fileName_(std::move(fileName))
{
}

FileStream::FileStream(FileStream&& other) noexcept
    : handle_(std::exchange(other.handle_, -1))
    , fileName_(std::move(other.fileName_))
{
}

FileStream& FileStream::operator=(FileStream&& other) noexcept
{
    if (this != &other) {
        if (handle_ >= 0)
            ::close(handle_);
        handle_ = std::exchange(other.handle_, -1);
        fileName_ = std::move(other.fileName_);
    }
    return *this;
}

FileStream::~FileStream()
{
    if (handle_ >= 0)
        ::close(handle_);
}

namespace {

// Reads until count bytes are in or the file ends; readPiece(at, wanted, done) reads once.
template <typename ReadPiece>
std::size_t ReadFully(const std::string& fileName, void* buffer, std::size_t count, ReadPiece readPiece)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = readPiece(bytes + done, count - done, done);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EReadError(FileErrorMessage("read", fileName, errno));
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace

std::size_t FileStream::Read(void* buffer, std::size_t count)
{
    return ReadFully(fileName_, buffer, count, [this](unsigned char* at, std::size_t wanted, std::size_t) {
        return ::read(handle_, at, wanted);
    });
}

std::size_t FileStream::ReadAt(void* buffer, std::size_t count, std::uint64_t offset)
{
    return ReadFully(fileName_, buffer, count, [this, offset](unsigned char* at, std::size_t wanted, std::size_t done) {
        return ::pread(handle_, at, wanted, static_cast<off_t>(offset + done));
    });
}

void FileStream::Seek(std::uint64_t position)
{
    if (::lseek(handle_, static_cast<off_t>(position), SEEK_SET) < 0)
        throw EReadError(FileErrorMessage("read", fileName_, errno));
}

std::uint64_t FileStream::Size() const
{
    struct stat info {};
    if (::fstat(handle_, &info) != 0)
        throw EReadError(FileErrorMessage("read", fileName_, errno));
    return info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

void FileStream::Close()
{
    const int handle = std::exchange(handle_, -1);
    if (handle >= 0 && ::close(handle) != 0)
        throw EWriteError(FileErrorMessage("close", fileName_, errno));
}

} // namespace quarnet
