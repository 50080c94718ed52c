#include "platform/stream/FileMapping.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <utility>

namespace quarnet {

namespace {

// Where a fault inside a guarded copy jumps back to; null outside such a copy.
thread_local sigjmp_buf* volatile GuardedCopyJump = nullptr;
struct sigaction PreviousBusAction {};

void OnBusError(int signal, siginfo_t* info, void* context)
{
    if (sigjmp_buf* jump = GuardedCopyJump) {
        GuardedCopyJump = nullptr;
        siglongjmp(*jump, 1);
    }
    // Not ours: hand the fault to whatever handled it before.
    if (PreviousBusAction.sa_flags & SA_SIGINFO) {
        if (PreviousBusAction.sa_sigaction != nullptr) {
            PreviousBusAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (PreviousBusAction.sa_handler != SIG_DFL && PreviousBusAction.sa_handler != SIG_IGN) {
        PreviousBusAction.sa_handler(signal);
        return;
    }
    ::signal(SIGBUS, SIG_DFL); // the faulting access repeats and ends the process as usual
}

// Installed once, the first time a mapping is made, and left in place: it only acts on
// faults inside a guarded copy and passes any other on.
void InstallBusHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER; // the jump out leaves SIGBUS unblocked
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &PreviousBusAction);
    });
}

} // namespace

FileMapping::FileMapping(FileHandle handle, std::size_t length)
{
    InstallBusHandler();
    void* at = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, handle, 0);
    if (at != MAP_FAILED) {
        bytes_ = static_cast<const std::uint8_t*>(at);
        length_ = length;
    }
}

FileMapping::FileMapping(FileMapping&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr))
    , length_(std::exchange(other.length_, 0))
{
}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept
{
    if (this != &other) {
        if (bytes_ != nullptr)
            ::munmap(const_cast<std::uint8_t*>(bytes_), length_);
        bytes_ = std::exchange(other.bytes_, nullptr);
        length_ = std::exchange(other.length_, 0);
    }
    return *this;
}

FileMapping::~FileMapping()
{
    if (bytes_ != nullptr)
        ::munmap(const_cast<std::uint8_t*>(bytes_), length_);
}

bool FileMapping::CopyOut(void* destination, std::size_t offset, std::size_t count) const
{
    sigjmp_buf jump;
    if (sigsetjmp(jump, 0) != 0)
        return false;
    GuardedCopyJump = &jump;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(destination, bytes_ + offset, count);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    GuardedCopyJump = nullptr;
    return true;
}

} // namespace quarnet
