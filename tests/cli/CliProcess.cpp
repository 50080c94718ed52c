/*
 * Starts the built quarnet-cli as a child process, with its output on pipes, in a file or on a
 * pseudo-terminal, and returns what it wrote and how it ended. RunCli and RunCliUnder go through
 * Run, which forks, leaves descriptors and exec to RunChild, drains the pipes and only then reaps
 * the child. RunCliOnTerminal takes the same course with its own child code, a filtered
 * environment and the terminal as a third source. In both, the parent must close its write ends
 * before reading, or the reads would never reach an end.
 */
#include "CliProcess.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <stdexcept>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#ifndef QUARNET_CLI_PATH
#error "QUARNET_CLI_PATH must name the built quarnet-cli"
#endif

namespace {

// Plain descriptors without a destructor: Run and RunCliOnTerminal close the write ends, and the
// read loops close each read end when it ends.
struct Pipe {
    int Read = -1;
    int Write = -1;
};

Pipe MakePipe()
{
    int ends[2];
    // Close-on-exec keeps the spare ends out of the started program; the copies dup2 makes on 1
    // and 2 don't carry the flag and survive the exec.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    return {ends[0], ends[1]};
}

// Runs only in the forked child and never returns. Status 126 means the setup failed and 127 that
// the program could not be started; _exit leaves the parent's copied stdio buffers and exit
// handlers alone.
[[noreturn]] void RunChild(const std::vector<std::string>& prefix, const std::vector<std::string>& arguments,
                           const std::filesystem::path& workingDir, const std::optional<std::string>& stdoutFile,
                           Pipe out, Pipe err)
{
    int outHandle = out.Write;
    if (stdoutFile)
        outHandle = ::open(stdoutFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The output file is opened before the chdir, so a relative stdoutFile counts from the test's
    // own directory, not from workingDir.
    if (outHandle < 0 || ::dup2(outHandle, 1) < 0 || ::dup2(err.Write, 2) < 0 || ::chdir(workingDir.c_str()) != 0)
        ::_exit(126);
    std::vector<std::string> copies(prefix);
    copies.emplace_back(QUARNET_CLI_PATH);
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    // The pointers are taken once copies is complete, since adding a string could move the others
    // and leave argv pointing at freed memory.
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// Reads both pipes until both end, so neither can fill up and stall the child.
void ReadBoth(int outHandle, int errHandle, std::string& out, std::string& err)
{
    // poll skips an entry whose descriptor is negative, which is how a finished pipe is taken out
    // below without shifting the indexes shared with texts.
    pollfd fds[2] = {{outHandle, POLLIN, 0}, {errHandle, POLLIN, 0}};
    std::string* texts[2] = {&out, &err};
    int open = 2;
    char piece[65536];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not just POLLIN: a closed pipe may report only POLLHUP,
            // and the read then returns 0 and ends it.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t got = ::read(fds[i].fd, piece, sizeof piece);
            if (got > 0) {
                texts[i]->append(piece, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

CliResult Run(const std::vector<std::string>& prefix, const std::vector<std::string>& arguments,
              const std::filesystem::path& workingDir, const std::optional<std::string>& stdoutFile,
              const std::function<void()>& meanwhile)
{
    const Pipe out = MakePipe();
    const Pipe err = MakePipe();
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0)
        RunChild(prefix, arguments, workingDir, stdoutFile, out, err);
    ::close(out.Write);
    ::close(err.Write);
    // Started after the fork and while the output is being drained, so meanwhile acts on a live
    // child. It is joined before the child is reaped, so a meanwhile that never returns holds up
    // the whole run.
    std::thread side;
    if (meanwhile)
        side = std::thread(meanwhile);
    CliResult result;
    // Draining comes before waitpid: a child writing more than a pipe holds would otherwise block
    // and never exit.
    ReadBoth(out.Read, err.Read, result.Out, result.Err);
    if (side.joinable())
        side.join();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit with 3 gives Status 3 and Signal 0; an end by SIGKILL gives Status -1 and Signal 9.
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

// Reads the open handles until each ends; a pseudo-terminal's master ends with EIO once
// every holder of its other side is gone.
void ReadAll(std::vector<std::pair<int, std::string*>> sources)
{
    // fds[i] belongs to sources[i] throughout, so finished entries are set to -1 rather than
    // erased.
    std::vector<pollfd> fds;
    for (const auto& [handle, text] : sources)
        fds.push_back({handle, POLLIN, 0});
    std::size_t open = fds.size();
    char piece[65536];
    while (open > 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            // The master's EIO arrives as -1 with an errno other than EINTR, so it takes the same
            // closing branch as a plain end.
            const ssize_t got = ::read(fds[i].fd, piece, sizeof piece);
            if (got > 0) {
                sources[i].second->append(piece, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

std::optional<TerminalResult> RunCliOnTerminal(const std::vector<std::string>& arguments,
                                               const std::filesystem::path& workingDir, const TerminalRun& run)
{
    int master = -1;
    int slave = -1;
    termios raw {};
    ::cfmakeraw(&raw);
    winsize size {};
    size.ws_row = 24;
    size.ws_col = run.Columns;
    // Having no pseudo-terminal is the one failure told by nullopt, so a test can skip that part;
    // a failed pipe or fork throws.
    if (::openpty(&master, &slave, nullptr, &raw, &size) != 0)
        return std::nullopt;
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    const Pipe out = MakePipe();
    const Pipe err = MakePipe();
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        // Dropped so that the width set on the terminal counts; run.Environment is added
        // afterwards and may still set COLUMNS. The "=" in the prefix keeps a variable such as
        // COLUMNS_MAX.
        if (!variable.starts_with("COLUMNS=") && !variable.starts_with("LINES="))
            environment.emplace_back(variable);
    }
    environment.insert(environment.end(), run.Environment.begin(), run.Environment.end());
    std::vector<std::string> command(run.Prefix);
    command.emplace_back(QUARNET_CLI_PATH);
    command.insert(command.end(), arguments.begin(), arguments.end());
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0) {
        // Each stream is chosen on its own; the pipe end of a stream sent to the terminal closes
        // at exec, so that pipe ends with nothing read.
        if (::dup2(run.OutputOnTerminal ? slave : out.Write, 1) < 0 || ::dup2(run.ErrorOnTerminal ? slave : err.Write, 2) < 0 ||
            ::chdir(workingDir.c_str()) != 0)
            ::_exit(126);
        ::close(slave);
        std::vector<char*> argv;
        for (std::string& argument : command)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(slave);
    ::close(out.Write);
    ::close(err.Write);
    TerminalResult result;
    // The parent's slave handle must be closed by now, or the master would never report its end
    // and this would wait forever.
    ReadAll({{out.Read, &result.Out}, {err.Read, &result.Err}, {master, &result.Terminal}});
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

CliResult RunCli(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir,
                 const std::optional<std::string>& stdoutFile)
{
    return Run({}, arguments, workingDir, stdoutFile, {});
}

CliResult RunCliUnder(const std::vector<std::string>& prefix, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingDir, const std::function<void()>& meanwhile)
{
    return Run(prefix, arguments, workingDir, std::nullopt, meanwhile);
}

bool HaveStrace()
{
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the program's own runtime makes the calls strace is told to
    // delay or fail (its fsync, close and signal handling), so the injections miss.
    return false;
#endif
    // Traces a trivial program for real, as finding strace on PATH would not show that tracing is
    // permitted here.
    return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
}

bool ProgramOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    // For "/usr/bin:/bin" the turns start at 0 and 9; the last folder ends at size 13, so from
    // becomes 14 and the loop stops.
    while (from <= folders.size()) {
        std::size_t end = folders.find(':', from);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(from, end - from) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        from = end + 1;
    }
    return false;
}
