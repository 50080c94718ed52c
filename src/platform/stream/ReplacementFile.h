#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

// A file written in full beside its final name and only then put in place, so the folder
// holds either the earlier file or the whole new one, never a mix.
//
// The bytes go to a new temporary file in the same folder, created exclusively (never
// through a link) and readable only by its owner. Commit syncs it to disk, gives it its
// permission bits, renames it over the final name and syncs the folder. Whatever fails,
// and whenever the object goes without a Commit, the temporary file is removed and the
// earlier file stays exactly as it was.
//
// Only the final name is guarded: a symbolic link there is replaced by the new file, its
// target never opened. The folder itself is reached as given, links included.
class ReplacementFile {
public:
    // Refuses, raising EFCreateError naming fileName, when the name holds something the
    // new file must not replace: a directory ("Is a directory"), another file that is not
    // a regular file ("Not a regular file"), or a regular file the user may not write, or
    // that has no write permission for anyone ("Permission denied"); also when the
    // temporary file cannot be made. Nothing changes then.
    explicit ReplacementFile(std::string fileName);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // Writes all count bytes. Raises EWriteError naming the final name.
    void Write(const void* buffer, std::size_t count);
    // Puts the file in place. Raises EWriteError when the data cannot be written to disk and
    // EFCreateError when the rename fails; the earlier file then stays and the temporary
    // file is gone. Call it once.
    void Commit();

    const std::string& FileName() const { return fileName_; }

private:
    void PutInPlace();
    void Discard() noexcept;

    std::string fileName_;
    std::string baseName_;
    std::string temporaryName_;
    int folder_ = -1;
    int handle_ = -1;
    mode_t mode_ = 0;
};
