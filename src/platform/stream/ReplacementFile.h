#pragma once

#include "platform/stream/FileHandle.h"
#include "platform/stream/FileError.h"
#include "platform/stream/TemporaryFileSignals.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace quarnet {

// A file written in full beside its final name and only then put in place, so the folder
// holds either the earlier file or the whole new one, never a mix.
//
// The bytes go to a new temporary file ".quarnet-*.tmp" in the same folder, created
// exclusively (never through a link) and readable only by its owner until the rename.
// Commit syncs it to disk, then gives it its permission bits, renames it over the final
// name and syncs the folder. Whatever fails, and whenever the object goes without a Commit,
// the temporary file is removed and the earlier file stays exactly as it was. In a program
// that called RemoveTemporaryFilesOnSignals (TemporaryFileSignals.h), a signal that ends
// it removes the temporary file too; SIGKILL cannot be caught and may leave it.
//
// The permission bits: a regular file of the user's keeps its own, any other name gets
// what a new file gets (0666 less the umask), and execute bits are never set.
//
// The folder is held by an O_PATH descriptor, so a folder the user may write and search
// but not list (mode 0733) serves; its sync after the rename is then left out.
//
// Only the final name is guarded: a symbolic link there is replaced by the new file, its
// target never opened. The folder itself is reached as given, links included.
//
// On Windows the same holds with the system's means: the temporary file is made with
// CREATE_NEW, flushed (FlushFileBuffers) and moved over the name with MoveFileExW
// (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH); a symbolic link or junction at the
// name is looked at as itself (FILE_FLAG_OPEN_REPARSE_POINT) and replaced; a read-only file
// is refused as a file the user may not write is. There are no permission bits to carry
// over, no folder to sync, and no signals (RemoveTemporaryFilesOnSignals does nothing).
class ReplacementFile {
public:
    // Refuses, raising EFCreateError naming fileName, when the name holds something the
    // new file must not replace: a directory ("Is a directory"), another file that is not
    // a regular file ("Not a regular file"), or a regular file the user may not write, or
    // that has no write permission for anyone ("Permission denied"); also when the
    // temporary file cannot be made. Nothing changes then.
    explicit ReplacementFile(std::string fileName);
    // The file name (no "/") in the folder that folder is open on, reached through that
    // descriptor whatever happens to the folder's name meanwhile; fileName is the name
    // messages give. On Windows, where such a folder is held open against renames, the file
    // is reached by fileName.
    ReplacementFile(FileHandle folder, std::string name, std::string fileName);
    // For a batch of new files, each put in place with CommitNew.
    enum class NewInBatch { Yes };
#ifdef _WIN32
    // Windows: the file is made at its final name at once, by the name madeAs (CREATE_NEW,
    // which refuses any name that exists, links included, "File exists"), and removed again
    // should it not be committed; fileName is the name messages give. madeAs is the name in
    // the folder that FolderNameForNewFiles gives (ExactNames.h): every name looked up that
    // does not exist costs Wine a read of the whole folder, three of them per file made
    // beside its name and moved, but none in its Unix namespace.
    ReplacementFile(std::string madeAs, std::string fileName, NewInBatch);
#endif
    // The same for a name in the folder that folder is open on. On POSIX too the file is
    // made at its name at once (O_EXCL and O_NOFOLLOW: "File exists" for any name that
    // exists, links included), owner-only until CommitNew, and removed again (also by a
    // signal that ends the program) should it not be committed: a batch of 31,744 files spent
    // a third of its time looking the names up and renaming them.
    ReplacementFile(FileHandle folder, std::string name, std::string fileName, NewInBatch);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // Writes all count bytes. Raises EWriteError naming the final name.
    void Write(const void* buffer, std::size_t count);
    // Puts the file in place. Raises EWriteError when the data cannot be written to disk and
    // EFCreateError when the rename fails; the earlier file then stays and the temporary
    // file is gone. Once the rename is done the new file is the result: a failed sync of the
    // folder raises nothing, returns false and tells the NotOnDiskWarning set, if any (a
    // file system that cannot sync folders, EINVAL, is no failure). Call it once.
    bool Commit();
    // For a batch of new files, as unpack writes into a folder it found empty: puts the file
    // in place without syncing it or the folder, and only where its name holds nothing, so
    // no earlier file can be lost (EFCreateError "File exists" otherwise, the temporary file
    // gone). The files are on disk only once SyncNewFiles on their folder returns; a crash
    // before may leave any of them empty or missing. Call it once, in place of Commit.
    void CommitNew();

    const std::string& FileName() const { return fileName_; }

private:
    void Begin(); // the temporary file made in folder_ (POSIX)
    void PutInPlace();
    void Discard() noexcept;

    std::string fileName_;
    std::string baseName_;
    std::string temporaryName_;
    FileHandle folder_ = NoFileHandle;
    FileHandle handle_ = NoFileHandle;
    std::uint32_t mode_ = 0;
    bool atFinalName_ = false; // NewInBatch: the file is made at its name
    TTemporaryFileEntry entry_;
};

// Syncs the file system holding folderName (syncfs), so every file CommitNew put there is
// on disk, then the folder itself. On Windows it flushes each file CommitNew put in place
// since the last call. Raises EWriteError naming the folder when a sync fails
// (a file system that cannot sync, EINVAL, is no failure).
void SyncNewFiles(const std::string& folderName);

// Told when a committed file is in place but may not be on disk yet, with the message
// "<path>" was written but may not be on disk yet: <reason>, and the path it quotes.
// The programs set it once at start; by default nothing is told.
using NotOnDiskWarning = void (*)(const FileErrorText& warning);
void SetNotOnDiskWarning(NotOnDiskWarning warning);

// The name of a new temporary file beside the file being written, as both platforms' writers
// make it: ".quarnet-", 12 random letters or digits, ".tmp" (the pattern the README and the
// signal handlers name). A writer tries TemporaryNameTries names before it gives up.
inline constexpr int TemporaryNameTries = 64;
inline std::string NewTemporaryName()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device random;
    std::string name = ".quarnet-";
    for (int i = 0; i < 12; ++i)
        name += Letters[random() % (sizeof Letters - 1)];
    return name + ".tmp";
}

} // namespace quarnet
