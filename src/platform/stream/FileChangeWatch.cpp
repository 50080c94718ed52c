#include "platform/stream/FileChangeWatch.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <string_view>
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

struct FolderAlong {
    std::string Folder;
    std::string Next; // the part of the name looked up in it
};

// The folders the name passes through, from where its resolution starts ("/" or "."), each
// with the part of the name looked up there.
std::vector<FolderAlong> FoldersAlong(const std::string& fileName)
{
    std::vector<FolderAlong> folders{{fileName.starts_with('/') ? "/" : ".", {}}};
    std::size_t start = fileName.starts_with('/') ? 1 : 0;
    for (std::size_t slash = fileName.find('/', 1); slash != std::string::npos; slash = fileName.find('/', slash + 1)) {
        folders.back().Next = fileName.substr(start, slash - start);
        folders.push_back({fileName.substr(0, slash), {}});
        start = slash + 1;
    }
    folders.back().Next = fileName.substr(start);
    // "", "." and "..": the name leads through this folder by no entry of its own, so any
    // change in it counts.
    for (auto& folder : folders)
        if (folder.Next == "." || folder.Next == "..")
            folder.Next.clear();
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
        if (IsLink(folder.Folder))
            return nullptr;
    const int notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify < 0)
        return nullptr;
    std::unique_ptr<FileChangeWatch> watch(new FileChangeWatch(notify));
    for (const auto& folder : folders) {
        const int added = ::inotify_add_watch(notify, folder.Folder.c_str(), FolderEvents);
        if (added < 0)
            return nullptr;
        // "a/b/../b": one folder twice, looked up by two names; each counts.
        bool known = false;
        for (auto& watched : watch->folders_)
            if (watched.Watch == added) {
                known = true;
                if (watched.Next != folder.Next)
                    watched.Next.clear();
            }
        if (!known)
            watch->folders_.push_back({added, folder.Next});
    }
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
    changed_ = false;
    alignas(inotify_event) char events[4096];
    while (::read(notify_, events, sizeof events) > 0 || errno == EINTR) {
    }
}

bool FileChangeWatch::ReadNotices()
{
    // Counted before reading: a notice signalled after this is read on the next call.
    seen_ = FileChangeNotices.load(std::memory_order_relaxed);
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t got = ::read(notify_, events, sizeof events);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // Nothing more (EAGAIN), or a read that failed: then nothing can be ruled out.
            if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                changed_ = true;
            return changed_;
        }
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (changed_)
                continue;
            if (event->wd == fileWatch_ || (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_UNMOUNT)) != 0) {
                changed_ = true;
                continue;
            }
            bool known = false;
            for (const auto& folder : folders_) {
                if (folder.Watch != event->wd)
                    continue;
                known = true;
                // No name: the folder itself was moved, removed or had its access changed.
                const std::string_view name = event->len == 0 ? std::string_view{}
                                                              : std::string_view(event->name, ::strnlen(event->name, event->len));
                if (event->len == 0 || folder.Next.empty() || name == folder.Next)
                    changed_ = true;
            }
            if (!known)
                changed_ = true;
        }
    }
}

} // namespace quarnet
