#include "platform/stream/FileChangeWatch.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace quarnet {

std::atomic<std::uint32_t> FileChangeNotices{0};

namespace {

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

struct sigaction PreviousIoAction {};

void OnChangeNotice(int signal, siginfo_t* info, void* context)
{
    FileChangeNotices.fetch_add(1, std::memory_order_relaxed);
    if (PreviousIoAction.sa_flags & SA_SIGINFO) {
        if (PreviousIoAction.sa_sigaction != nullptr)
            PreviousIoAction.sa_sigaction(signal, info, context);
    } else if (PreviousIoAction.sa_handler != SIG_DFL && PreviousIoAction.sa_handler != SIG_IGN) {
        PreviousIoAction.sa_handler(signal);
    }
}

// Installed once and left in place: a notice that comes in after a watch has ended only
// counts one more.
void InstallNoticeHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = OnChangeNotice;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGIO, &action, &PreviousIoAction);
    });
}

bool NoticeSignalBlocked()
{
    sigset_t blocked;
    return ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0 || sigismember(&blocked, SIGIO) == 1;
}

// File systems whose every change goes through this machine's kernel, which notes it.
bool LocalFileSystem(const std::string& fileName)
{
    struct statfs info {};
    if (::statfs(fileName.c_str(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x01021994: // tmpfs
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0xF2F52010: // f2fs
    case 0x794C7630: // overlayfs: its layers are not to be changed under it
        return true;
    default:
        return false;
    }
}

// The folders the name passes through, from where its resolution starts: "/" or ".".
std::vector<std::string> FoldersAlong(const std::string& fileName)
{
    std::vector<std::string> folders{fileName.starts_with('/') ? "/" : "."};
    for (std::size_t slash = fileName.find('/', 1); slash != std::string::npos; slash = fileName.find('/', slash + 1))
        folders.push_back(fileName.substr(0, slash));
    return folders;
}

bool IsLink(const std::string& name)
{
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

constexpr std::uint32_t FolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                       IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t FileEvents = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

std::unique_ptr<FileChangeWatch> FileChangeWatch::For(const std::string& fileName)
{
    if (fileName.empty() || fileName.ends_with('/') || NoticeSignalBlocked() || !LocalFileSystem(fileName))
        return nullptr;
    const auto folders = FoldersAlong(fileName);
    if (IsLink(fileName))
        return nullptr;
    for (const auto& folder : folders)
        if (IsLink(folder))
            return nullptr;
    const int notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify < 0)
        return nullptr;
    std::unique_ptr<FileChangeWatch> watch(new FileChangeWatch(notify));
    for (const auto& folder : folders)
        if (::inotify_add_watch(notify, folder.c_str(), FolderEvents) < 0)
            return nullptr;
    InstallNoticeHandler();
    f_owner_ex owner{F_OWNER_TID, ::gettid()};
    if (::fcntl(notify, F_SETOWN_EX, &owner) != 0 || ::fcntl(notify, F_SETFL, O_NONBLOCK | O_ASYNC) != 0)
        return nullptr;
    watch->Rearm();
    return watch;
}

FileChangeWatch::FileChangeWatch(int notify)
    : notify_(notify)
{
}

FileChangeWatch::~FileChangeWatch()
{
    ::close(notify_);
}

bool FileChangeWatch::Follow(FileHandle handle)
{
    if (fileWatch_ >= 0)
        ::inotify_rm_watch(notify_, fileWatch_);
    const std::string opened = "/proc/self/fd/" + std::to_string(handle);
    fileWatch_ = ::inotify_add_watch(notify_, opened.c_str(), FileEvents);
    return fileWatch_ >= 0;
}

void FileChangeWatch::Rearm()
{
    seen_ = FileChangeNotices.load(std::memory_order_relaxed);
    alignas(inotify_event) char events[4096];
    while (::read(notify_, events, sizeof events) > 0 || errno == EINTR) {
    }
}

} // namespace quarnet
