#pragma once

#include <string>
#include <vector>

// A private folder for one fuzzing process, on /dev/shm when there is one, holding a fresh
// working folder for each input. Nothing else is ever put in the private folder, so anything
// else found there escaped from a working folder.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    static constexpr const char* RunFolderName = "run";

    // Makes a fresh, empty working folder and makes it the working directory.
    void Enter();
    // The names in the working folder.
    std::vector<std::string> RunEntries() const;
    // The names in the private folder; only the working folder's while a run is on.
    std::vector<std::string> PrivateEntries() const;
    // Removes the working folder with what it holds and goes back to the earlier directory.
    void Leave();

private:
    std::string private_;
    std::string run_;
    int previousDirectory_ = -1;
};
