/*
 * Gives tests a private folder and a working directory, both undone by destructors, and reads and
 * writes whole files. A WorkingDirectory inside a TempDir should be declared after it, so that it
 * is destroyed first and the process has left the folder before it is removed.
 */
#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <stdexcept>

TempDir::TempDir()
{
    // A new folder of a fresh name, made by this call alone (create_directory is false for
    // one that exists), as mkdtemp makes it, on every system.
    std::random_device random;
    // path_ stays empty until a folder has been made, so it both ends the loop and tells failure
    // from success; a name already taken costs one attempt.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const auto name = std::filesystem::temp_directory_path() / ("quarnet-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(name))
            path_ = name;
    }
    if (path_.empty())
        throw std::runtime_error("cannot make a temporary folder");
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // A test may have taken away its own rights to the folder; they are added back so that it can
    // be emptied. The error codes keep a destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path())
{
    // If this throws, the destructor does not run, and none is needed, as the directory has not
    // changed.
    std::filesystem::current_path(dir);
}

WorkingDirectory::~WorkingDirectory()
{
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

void WriteFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + fileName);
}

std::vector<std::uint8_t> ReadFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + fileName);
    // Stream buffer iterators pass whitespace through unchanged; an empty file gives an empty
    // vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
