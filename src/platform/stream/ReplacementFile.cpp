#include "platform/stream/ReplacementFile.h"

#include "platform/stream/FileError.h"
#include "platform/stream/TemporaryFileSignals.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <cstring>
#include <mutex>
#include <string_view>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quarnet {

namespace {

constexpr mode_t OwnerOnly = 0600;

[[noreturn]] void RaiseCreateError(const std::string& fileName, std::string_view reason)
{
    throw EFCreateError(FileErrorMessage("create", fileName, reason));
}

[[noreturn]] void RaiseCreateError(const std::string& fileName, int errorNumber)
{
    throw EFCreateError(FileErrorMessage("create", fileName, errorNumber));
}

// The process's file-creation mask. Read from /proc where it can be, since setting it to
// read it back would, for an instant, let another thread create files without it. The
// status file is opened once and read again from its start for each new file (the kernel
// makes its text anew at every read): opening it for every file cost unpack of 31,744
// blocks a third of its time. A child after fork opens its own.
mode_t CurrentUmask()
{
    static std::mutex lock;
    static int status = -1;
    static pid_t owner = 0;
    const std::lock_guard guard(lock);
    const pid_t self = ::getpid();
    if (status >= 0 && owner != self) {
        ::close(status);
        status = -1;
    }
    if (status < 0) {
        status = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
        owner = self;
    }
    if (status >= 0) {
        // "Umask:" is the second line, after the name (at most 64 bytes, escaped).
        char text[1024];
        const ssize_t size = ::pread(status, text, sizeof text - 1, 0);
        if (size > 0) {
            text[size] = '\0';
            if (const char* line = std::strstr(text, "\nUmask:"))
                return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8) & 0777);
        }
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

// No file we write is a program.
constexpr mode_t NoExecute = 0666;

// The permission bits the new file takes: those of a regular file of the user's that it
// replaces, or what a newly created file would get, never an execute bit. A file someone
// else owns (planted in a shared folder, say) lends it no bits. Raises EFCreateError for a
// name that must not be replaced.
mode_t ModeForName(int folder, const std::string& baseName, const std::string& fileName)
{
    if (baseName.empty())
        RaiseCreateError(fileName, EISDIR);
    struct stat info {};
    if (::fstatat(folder, baseName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            RaiseCreateError(fileName, errno);
        return NoExecute & ~CurrentUmask();
    }
    if (S_ISLNK(info.st_mode))
        return NoExecute & ~CurrentUmask();
    if (!S_ISREG(info.st_mode))
        RaiseCreateError(fileName, NonRegularFileReason(S_ISDIR(info.st_mode)));
    // A file the user may not write is kept, as writing into it in place would be refused.
    // One that no one may write is kept from a privileged user too: someone protected it.
    if (::faccessat(folder, baseName.c_str(), W_OK, AT_EACCESS) != 0)
        RaiseCreateError(fileName, errno);
    if ((info.st_mode & 0222) == 0)
        RaiseCreateError(fileName, EACCES);
    if (info.st_uid != ::geteuid())
        return NoExecute & ~CurrentUmask();
    return info.st_mode & NoExecute;
}

struct Temporary {
    int Handle = -1;
    std::string Name;
    TTemporaryFileEntry Entry;
};

// Creates a new, empty file of a fresh name in the folder. O_EXCL refuses any name that
// exists, links included, so the file is always our own. The name is registered before the
// file exists, so that no moment is left in which a signal could leave it behind.
Temporary CreateTemporary(int folder, const std::string& fileName)
{
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        std::string name = NewTemporaryName();
        TTemporaryFileEntry entry(folder, name.c_str());
        const int handle = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, OwnerOnly);
        if (handle >= 0)
            return {handle, std::move(name), std::move(entry)};
        const int error = errno;
        entry.Release();
        if (error != EEXIST)
            RaiseCreateError(fileName, error);
    }
    RaiseCreateError(fileName, EEXIST);
}

// A file system that cannot sync a file of this kind says so with EINVAL; that is no failure.
bool Sync(int handle)
{
    return ::fsync(handle) == 0 || errno == EINVAL;
}

// Syncs the folder after the rename; returns 0 or the errno of a failure. The folder is held
// by an O_PATH descriptor, on which fsync cannot work, so it is opened again for reading;
// a folder the user may write but not read (a drop folder) cannot be, and is left to the
// system as a file system that cannot sync folders is.
int SyncFolder(int folder)
{
    const int handle = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return errno == EACCES || errno == EPERM ? 0 : errno;
    const int result = Sync(handle) ? 0 : errno;
    ::close(handle);
    return result;
}

NotOnDiskWarning NotOnDiskWarningSink = nullptr;

} // namespace

ReplacementFile::ReplacementFile(std::string fileName)
    : fileName_(std::move(fileName))
{
    auto [folderName, baseName] = SplitFolder(fileName_);
    baseName_ = std::move(baseName);
    // O_PATH needs no read permission on the folder, only search, so a folder the user may
    // write but not list serves; everything below works on such a descriptor but fsync.
    folder_ = ::open(folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        RaiseCreateError(fileName_, errno);
    Begin();
}

ReplacementFile::ReplacementFile(FileHandle folder, std::string name, std::string fileName)
    : fileName_(std::move(fileName))
    , baseName_(std::move(name))
{
    folder_ = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (folder_ < 0)
        RaiseCreateError(fileName_, errno);
    Begin();
}

ReplacementFile::ReplacementFile(FileHandle folder, std::string name, std::string fileName, NewInBatch)
    : fileName_(std::move(fileName))
    , baseName_(std::move(name))
    , atFinalName_(true)
{
    folder_ = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (folder_ < 0)
        RaiseCreateError(fileName_, errno);
    if (baseName_.empty()) {
        Discard();
        RaiseCreateError(fileName_, EISDIR);
    }
    mode_ = NoExecute & ~CurrentUmask();
    // Registered before the file exists, as a temporary file is; it is ours until committed.
    entry_ = TTemporaryFileEntry(folder_, baseName_.c_str());
    handle_ = ::openat(folder_, baseName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, OwnerOnly);
    if (handle_ < 0) {
        const int error = errno;
        Discard();
        RaiseCreateError(fileName_, error);
    }
    temporaryName_ = baseName_;
}

void ReplacementFile::Begin()
{
    try {
        mode_ = ModeForName(folder_, baseName_, fileName_);
        Temporary temporary = CreateTemporary(folder_, fileName_);
        handle_ = temporary.Handle;
        temporaryName_ = std::move(temporary.Name);
        entry_ = std::move(temporary.Entry);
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
    // Before the folder's descriptor closes: its number may be reused at once.
    entry_.Release();
    if (folder_ >= 0)
        ::close(std::exchange(folder_, -1));
}

void ReplacementFile::Write(const void* buffer, std::size_t count)
{
    if (const int failure = WriteAll(handle_, buffer, count); failure != 0)
        throw EWriteError(FileErrorMessage("write", fileName_, failure));
}

bool ReplacementFile::Commit()
{
    try {
        PutInPlace();
    } catch (...) {
        Discard();
        throw;
    }
    const int folderError = SyncFolder(folder_);
    Discard();
    if (folderError == 0)
        return true;
    if (NotOnDiskWarningSink != nullptr) {
        const std::string path = ExpandFileName(fileName_);
        NotOnDiskWarningSink({'"' + path + "\" was written but may not be on disk yet: " + ReasonText(folderError), path});
    }
    return false;
}

void ReplacementFile::PutInPlace()
{
    if (!Sync(handle_))
        throw EWriteError(FileErrorMessage("write", fileName_, errno));
    // Only now, just before the rename, the final bits: while the bytes go to disk a signal
    // may still end the program, and whatever it leaves stays owner-only. A file system
    // without permission bits keeps the owner-only ones; that errs on the safe side.
    ::fchmod(handle_, mode_);
    if (::close(std::exchange(handle_, -1)) != 0)
        throw EWriteError(FileErrorMessage("write", fileName_, errno));
    if (::renameat(folder_, temporaryName_.c_str(), folder_, baseName_.c_str()) != 0)
        RaiseCreateError(fileName_, errno);
    temporaryName_.clear();
    entry_.Release();
}

void ReplacementFile::CommitNew()
{
    try {
        ::fchmod(handle_, mode_);
        if (::close(std::exchange(handle_, -1)) != 0)
            throw EWriteError(FileErrorMessage("write", fileName_, errno));
        if (atFinalName_) {
            temporaryName_.clear();
            entry_.Release();
            Discard();
            return;
        }
        // A file system without RENAME_NOREPLACE (EINVAL) gets a hard link, which refuses
        // an existing name as well, and the temporary name removed after.
        if (::renameat2(folder_, temporaryName_.c_str(), folder_, baseName_.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL)
                RaiseCreateError(fileName_, errno);
            if (::linkat(folder_, temporaryName_.c_str(), folder_, baseName_.c_str(), 0) != 0)
                RaiseCreateError(fileName_, errno);
            ::unlinkat(folder_, temporaryName_.c_str(), 0);
        }
        temporaryName_.clear();
        entry_.Release();
    } catch (...) {
        Discard();
        throw;
    }
    Discard();
}

void SyncNewFiles(const std::string& folderName)
{
    const int handle = ::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        throw EWriteError(FileErrorMessage("write", folderName, errno));
    const bool synced = (::syncfs(handle) == 0 || errno == EINVAL) && Sync(handle);
    const int error = errno;
    ::close(handle);
    if (!synced)
        throw EWriteError(FileErrorMessage("write", folderName, error));
}

void SetNotOnDiskWarning(NotOnDiskWarning warning)
{
    NotOnDiskWarningSink = warning;
}

} // namespace quarnet
