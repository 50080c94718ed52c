/*
 * Keeps a temporary folder for the life of the object and, inside it, a working folder for each
 * run. The constructor makes the outer folder and the victim file and holds the current directory
 * open; Enter then moves into a new working folder, and Leave empties it, removes it and moves
 * back. Enter and Leave must alternate, since Enter's mkdir fails while the earlier folder exists.
 * The current directory belongs to the whole process, so relative names used between the two calls
 * resolve in the working folder.
 */
#include "ScratchFolder.h"

#include "Require.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string TemporaryRoot()
{
    struct stat info {};
    // The path must be a directory that this process can both write to and search; otherwise the
    // system's temporary folder is used.
    if (::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && ::access("/dev/shm", W_OK | X_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path().string();
}

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    Require(dir != nullptr, "cannot list the scratch folder");
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace

ScratchFolder::ScratchFolder()
{
    std::string pattern = TemporaryRoot() + "/quarnet-fuzz-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern holds the real name only after
    // this call.
    Require(::mkdtemp(pattern.data()) != nullptr, "cannot make the scratch folder");
    private_ = pattern;
    run_ = private_ + "/" + RunFolderName;
    // Held as a descriptor, so fchdir can return without looking up a path again.
    previousDirectory_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Require(previousDirectory_ >= 0, "cannot hold the working directory");
    const int victim = ::open((private_ + "/" + VictimName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    Require(victim >= 0, "cannot write the victim file");
    Require(::write(victim, VictimBytes.data(), VictimBytes.size()) == static_cast<ssize_t>(VictimBytes.size()), "cannot write the victim file");
    ::close(victim);
}

ScratchFolder::~ScratchFolder()
{
    if (previousDirectory_ >= 0) {
        (void)::fchdir(previousDirectory_);
        ::close(previousDirectory_);
    }
    // The error_code overload reports a failed removal through its argument instead of throwing
    // from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(private_, ignored);
}

void ScratchFolder::Enter()
{
    Require(::mkdir(run_.c_str(), 0700) == 0, "cannot make the working folder");
    Require(::chdir(run_.c_str()) == 0, "cannot enter the working folder");
}

std::vector<std::string> ScratchFolder::RunEntries() const
{
    return Entries(run_);
}

std::vector<std::string> ScratchFolder::PrivateEntries() const
{
    return Entries(private_);
}

std::string ScratchFolder::VictimContent() const
{
    std::string content;
    const int handle = ::open((private_ + "/" + VictimName).c_str(), O_RDONLY | O_CLOEXEC);
    Require(handle >= 0, "the victim file is gone");
    char piece[256];
    ssize_t got = 0;
    while ((got = ::read(handle, piece, sizeof piece)) > 0)
        content.append(piece, static_cast<std::size_t>(got));
    ::close(handle);
    return content;
}

void ScratchFolder::Leave()
{
    // RunEntries returns a finished list, so no directory is being read while names vanish. unlink
    // removes a link itself and not its target, so a link to the victim leaves the victim in
    // place.
    for (const std::string& name : RunEntries())
        Require(::unlink((run_ + "/" + name).c_str()) == 0, "cannot remove a file of the working folder");
    Require(::rmdir(run_.c_str()) == 0, "cannot remove the working folder");
    Require(::fchdir(previousDirectory_) == 0, "cannot go back to the earlier working directory");
}
