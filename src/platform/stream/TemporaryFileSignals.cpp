#include "platform/stream/TemporaryFileSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace quarnet {

namespace {

enum SlotState : int { Free, Claimed, Live, Removing, Removed };

struct Slot {
    std::atomic<int> State{Free};
    int Folder = -1;
    char Name[TTemporaryFileEntry::NameCapacity] = {};
};

constexpr int SlotCount = 64;
Slot Slots[SlotCount];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots without a lock");

// The one batch of new files: its folder, names and how many are in place.
struct Batch {
    std::atomic<int> State{Free};
    int Folder = -1;
    const char* const* Names = nullptr;
    std::atomic<std::size_t> Placed{0};
};
Batch NewFiles;
static_assert(std::atomic<std::size_t>::is_always_lock_free, "the signal handler reads the batch without a lock");

// Async-signal-safe: atomics, unlinkat, sigaction and raise only.
void OnEndingSignal(int signal)
{
    const int savedErrno = errno;
    for (Slot& slot : Slots) {
        int expected = Live;
        if (slot.State.compare_exchange_strong(expected, Removing, std::memory_order_acquire)) {
            ::unlinkat(slot.Folder, slot.Name, 0);
            slot.State.store(Removed, std::memory_order_release);
        }
    }
    int expectedBatch = Live;
    if (NewFiles.State.compare_exchange_strong(expectedBatch, Removing, std::memory_order_acquire)) {
        const std::size_t placed = NewFiles.Placed.load(std::memory_order_acquire);
        for (std::size_t i = 0; i < placed; ++i)
            ::unlinkat(NewFiles.Folder, NewFiles.Names[i], 0);
        NewFiles.State.store(Removed, std::memory_order_release);
    }
    // A handler on another thread may be removing a file right now: it must be gone before
    // the process ends.
    for (Slot& slot : Slots) {
        while (slot.State.load(std::memory_order_acquire) == Removing) {
        }
    }
    while (NewFiles.State.load(std::memory_order_acquire) == Removing) {
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // Blocked while this handler runs, so it ends the process as soon as the handler returns;
    // a fault's signal repeats with the faulting instruction anyway.
    ::raise(signal);
    errno = savedErrno;
}

bool EndsProcessByDefault(int signal)
{
    switch (signal) {
    case SIGHUP: case SIGINT: case SIGQUIT: case SIGILL: case SIGTRAP: case SIGABRT:
    case SIGBUS: case SIGFPE: case SIGUSR1: case SIGSEGV: case SIGUSR2: case SIGPIPE:
    case SIGALRM: case SIGTERM: case SIGSTKFLT: case SIGXCPU: case SIGXFSZ: case SIGVTALRM:
    case SIGPROF: case SIGPWR: case SIGSYS:
        return true;
    default:
        return signal >= SIGRTMIN && signal <= SIGRTMAX;
    }
}

} // namespace

void RemoveTemporaryFilesOnSignals()
{
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigfillset(&action.sa_mask);
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (!EndsProcessByDefault(signal))
            continue;
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0)
            continue;
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL)
            ::sigaction(signal, &action, nullptr);
    }
}

TTemporaryFileEntry::TTemporaryFileEntry(int folder, const char* name) noexcept
{
    const std::size_t length = std::strlen(name);
    if (length >= NameCapacity)
        return;
    for (int i = 0; i < SlotCount; ++i) {
        int expected = Free;
        if (!Slots[i].State.compare_exchange_strong(expected, Claimed, std::memory_order_acquire))
            continue;
        Slots[i].Folder = folder;
        std::memcpy(Slots[i].Name, name, length + 1);
        Slots[i].State.store(Live, std::memory_order_release);
        slot_ = i;
        return;
    }
}

TTemporaryFileEntry::TTemporaryFileEntry(TTemporaryFileEntry&& other) noexcept
    : slot_(std::exchange(other.slot_, -1))
{
}

TTemporaryFileEntry& TTemporaryFileEntry::operator=(TTemporaryFileEntry&& other) noexcept
{
    if (this != &other) {
        Release();
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

TTemporaryFileEntry::~TTemporaryFileEntry()
{
    Release();
}

void TTemporaryFileEntry::Release() noexcept
{
    if (slot_ < 0)
        return;
    Slot& slot = Slots[std::exchange(slot_, -1)];
    int expected = Live;
    if (slot.State.compare_exchange_strong(expected, Free, std::memory_order_release))
        return;
    // A handler on another thread is removing the file and will end the process: the
    // folder's descriptor must stay open for it until then.
    for (;;)
        ::pause();
}

TNewFileBatchEntry::TNewFileBatchEntry(int folder, const char* const* names) noexcept
{
    int expected = Free;
    if (!NewFiles.State.compare_exchange_strong(expected, Claimed, std::memory_order_acquire))
        return;
    NewFiles.Folder = folder;
    NewFiles.Names = names;
    NewFiles.Placed.store(0, std::memory_order_relaxed);
    NewFiles.State.store(Live, std::memory_order_release);
    registered_ = true;
}

TNewFileBatchEntry::~TNewFileBatchEntry()
{
    Release();
}

void TNewFileBatchEntry::SetPlaced(std::size_t count) noexcept
{
    if (registered_)
        NewFiles.Placed.store(count, std::memory_order_release);
}

void TNewFileBatchEntry::Release() noexcept
{
    if (!std::exchange(registered_, false))
        return;
    int expected = Live;
    if (NewFiles.State.compare_exchange_strong(expected, Free, std::memory_order_release))
        return;
    // A handler on another thread is removing the files and will end the process.
    for (;;)
        ::pause();
}

} // namespace quarnet
