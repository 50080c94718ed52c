// A signal that ends the program while a ReplacementFile is being written: each case runs in
// a child process of its own, since the signal ends it.
#include "platform/stream/ReplacementFile.h"
#include "TempDir.h"
#include "platform/stream/TemporaryFileSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quarnet;

namespace fs = std::filesystem;

namespace {

const std::vector<std::uint8_t> OldBytes{1, 2, 3, 4};

std::set<std::string> NamesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Runs body in a child process and returns its wait status.
template <typename Body>
int InChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0}; // the signals that dump core need not
        ::setrlimit(RLIMIT_CORE, &noCore);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

class TemporaryFileSignals : public testing::TestWithParam<int> {
protected:
    std::string Out() const { return dir.File("out.bin"); }
    TempDir dir;
};

TEST_P(TemporaryFileSignals, RemoveTheTemporaryFilesAndEndTheProgramAsTheSignalWould)
{
    const int signal = GetParam();
    WriteFile(Out(), OldBytes);

    const int status = InChild([&] {
        RemoveTemporaryFilesOnSignals();
        // Several files at once, and one already given up, whose slot is then taken again.
        { ReplacementFile given(dir.File("given.bin")); }
        ReplacementFile first(Out());
        ReplacementFile second(dir.File("second.bin"));
        first.Write("new", 3);
        if (NamesIn(dir.Path()).size() != 3)
            ::_exit(3);
        ::raise(signal);
        ::_exit(2);
    });

    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"out.bin"});
    EXPECT_EQ(ReadFile(Out()), OldBytes);
}

// AddressSanitizer takes SIGSEGV (and SIGBUS) for its own report, so that build tries SIGUSR1.
#if defined(__SANITIZE_ADDRESS__)
constexpr int FaultSignal = SIGUSR1;
#else
constexpr int FaultSignal = SIGSEGV;
#endif

INSTANTIATE_TEST_SUITE_P(Signals, TemporaryFileSignals,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR2, FaultSignal, SIGABRT, SIGRTMIN + 3),
                         [](const testing::TestParamInfo<int>& param) { return "Signal" + std::to_string(param.param); });

TEST(TemporaryFileSignalsSetUp, AnIgnoredSignalStaysIgnored)
{
    TempDir dir;
    const int status = InChild([&] {
        ::signal(SIGHUP, SIG_IGN);
        RemoveTemporaryFilesOnSignals();
        ReplacementFile file(dir.File("out.bin"));
        ::raise(SIGHUP);
        file.Write("new", 3);
        if (!file.Commit())
            ::_exit(4);
    });

    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(dir.File("out.bin")), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
}

} // namespace
