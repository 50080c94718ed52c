#pragma once

#include <string>
#include <string_view>
#include <vector>

// A private folder for one fuzzing process, on /dev/shm when there is one, holding a fresh
// working folder for each input and a victim file that links planted in the working folder
// lead to. Nothing else is ever put in the private folder, so anything else found there
// escaped from a working folder, and the victim must keep its bytes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    static constexpr const char* RunFolderName = "run";
    static constexpr const char* VictimName = "victim";
    static constexpr std::string_view VictimBytes = "a file outside the working folder: never written\n";

    // The victim's name as seen from the working folder, and a name beside it that must never appear.
    static constexpr const char* VictimFromRun = "../victim";
    static constexpr const char* AbsentFromRun = "../absent";

    // Makes a fresh, empty working folder and makes it the working directory.
    void Enter();
    // The names in the working folder.
    std::vector<std::string> RunEntries() const;
    // The names in the private folder; only the working folder's and the victim's while a run is on.
    std::vector<std::string> PrivateEntries() const;
    // What the victim file holds now.
    std::string VictimContent() const;
    // Removes the working folder with what it holds and goes back to the earlier directory.
    void Leave();

private:
    std::string private_;
    std::string run_;
    int previousDirectory_ = -1;
};
