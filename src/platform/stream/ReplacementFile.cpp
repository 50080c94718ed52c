#include "ReplacementFile.h"

#include "FileError.h"
#include "PlatformError.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace {

constexpr mode_t OwnerOnly = 0600;
constexpr int TemporaryNameTries = 64;

[[noreturn]] void RaiseCreateError(const std::string& fileName, std::string_view reason)
{
    throw EFCreateError(FileErrorMessage("create", fileName, reason));
}

[[noreturn]] void RaiseCreateError(const std::string& fileName, int errorNumber)
{
    throw EFCreateError(FileErrorMessage("create", fileName, errorNumber));
}

// The process's file-creation mask. Read from /proc where it can be, since setting it to
// read it back would, for an instant, let another thread create files without it.
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

std::pair<std::string, std::string> SplitFolder(const std::string& fileName)
{
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return {".", fileName};
    return {slash == 0 ? "/" : fileName.substr(0, slash), fileName.substr(slash + 1)};
}

// The permission bits the new file takes: those of the regular file it replaces, or what a
// newly created file would get. Raises EFCreateError for a name that must not be replaced.
mode_t ModeForName(int folder, const std::string& baseName, const std::string& fileName)
{
    if (baseName.empty())
        RaiseCreateError(fileName, EISDIR);
    struct stat info {};
    if (::fstatat(folder, baseName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            RaiseCreateError(fileName, errno);
        return 0666 & ~CurrentUmask();
    }
    if (S_ISLNK(info.st_mode))
        return 0666 & ~CurrentUmask();
    if (!S_ISREG(info.st_mode))
        RaiseCreateError(fileName, NonRegularFileReason(info.st_mode));
    // A file the user may not write is kept, as writing into it in place would be refused.
    // One that no one may write is kept from a privileged user too: someone protected it.
    if (::faccessat(folder, baseName.c_str(), W_OK, AT_EACCESS) != 0)
        RaiseCreateError(fileName, errno);
    if ((info.st_mode & 0222) == 0)
        RaiseCreateError(fileName, EACCES);
    return info.st_mode & 0777;
}

std::string RandomSuffix()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device random;
    std::string suffix;
    for (int i = 0; i < 12; ++i)
        suffix += Letters[random() % (sizeof Letters - 1)];
    return suffix;
}

// Creates a new, empty file of a fresh name in the folder. O_EXCL refuses any name that
// exists, links included, so the file is always our own.
std::pair<int, std::string> CreateTemporary(int folder, const std::string& fileName)
{
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        std::string name = ".quarnet-" + RandomSuffix() + ".tmp";
        const int handle = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, OwnerOnly);
        if (handle >= 0)
            return {handle, std::move(name)};
        if (errno != EEXIST)
            RaiseCreateError(fileName, errno);
    }
    RaiseCreateError(fileName, EEXIST);
}

// A file system that cannot sync a file of this kind says so with EINVAL; that is no failure.
bool Sync(int handle)
{
    return ::fsync(handle) == 0 || errno == EINVAL;
}

} // namespace

ReplacementFile::ReplacementFile(std::string fileName)
    : fileName_(std::move(fileName))
{
    auto [folderName, baseName] = SplitFolder(fileName_);
    baseName_ = std::move(baseName);
    folder_ = ::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        RaiseCreateError(fileName_, errno);
    try {
        mode_ = ModeForName(folder_, baseName_, fileName_);
        std::tie(handle_, temporaryName_) = CreateTemporary(folder_, fileName_);
    } catch (...) {
        Discard();
        throw;
    }
}

ReplacementFile::~ReplacementFile()
{
    Discard();
}

void ReplacementFile::Discard() noexcept
{
    if (handle_ >= 0)
        ::close(std::exchange(handle_, -1));
    if (!temporaryName_.empty())
        ::unlinkat(folder_, std::exchange(temporaryName_, {}).c_str(), 0);
    if (folder_ >= 0)
        ::close(std::exchange(folder_, -1));
}

void ReplacementFile::Write(const void* buffer, std::size_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(handle_, bytes + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            throw EWriteError(FileErrorMessage("write", fileName_, put < 0 ? errno : ENOSPC));
        done += static_cast<std::size_t>(put);
    }
}

void ReplacementFile::Commit()
{
    try {
        PutInPlace();
    } catch (...) {
        Discard();
        throw;
    }
}

void ReplacementFile::PutInPlace()
{
    // A file system without permission bits keeps the owner-only ones; that errs on the safe side.
    ::fchmod(handle_, mode_);
    if (!Sync(handle_))
        throw EWriteError(FileErrorMessage("write", fileName_, errno));
    if (::close(std::exchange(handle_, -1)) != 0)
        throw EWriteError(FileErrorMessage("write", fileName_, errno));
    if (::renameat(folder_, temporaryName_.c_str(), folder_, baseName_.c_str()) != 0)
        RaiseCreateError(fileName_, errno);
    temporaryName_.clear();
    if (!Sync(folder_))
        throw EWriteError(FileErrorMessage("write", fileName_, errno));
    ::close(std::exchange(folder_, -1));
}
