/*
 * Keeps a folder open by its handle and looks up the files in it relative to that handle, while
 * the path serves for messages, for ReplacementFile and for removing the folder itself. A writer
 * calls BeginNewFiles, then WriteNewFile once for each name in the same order, then EndNewFiles,
 * or RemoveWritten after a failure. The list of written names ties these together: its size tells
 * the signal batch how many files are in place, and its contents tell RemoveWritten what to
 * delete. ReadFile stands apart from the batch and changes no member.
 */
#include "edit/EditFolder.h"

#include "edit/EditError.h"
#include "platform/stream/FileError.h"
#include "platform/stream/ReplacementFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <dirent.h>

namespace quarnet {

namespace {

// A folder that cannot be listed counts as not empty, so CreateEmpty refuses it rather than write
// into it.
bool IsEmptyFolder(int handle)
{
    // Opens the folder a second time because fdopendir takes over the descriptor and closedir
    // closes it; the caller's handle stays open and its read position is untouched.
    const int listing = openat(handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return false;
    DIR* dir = fdopendir(listing);
    if (dir == nullptr) {
        close(listing);
        return false;
    }
    bool empty = true;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    closedir(dir);
    return empty;
}

} // namespace

EditFolder::EditFolder(FileHandle handle, std::string path, bool created)
    : handle_(handle)
    , path_(std::move(path))
    , created_(created)
{
}

// The source is left with -1, so its destructor closes nothing. The batch entry was given the
// address of the buffer in batchNames_; moving a vector hands that buffer over, so the address
// still holds.
EditFolder::EditFolder(EditFolder&& other) noexcept
    : handle_(std::exchange(other.handle_, -1))
    , path_(std::move(other.path_))
    , created_(other.created_)
    , written_(std::move(other.written_))
    , batchNames_(std::move(other.batchNames_))
    , batch_(std::move(other.batch_))
    , newFilesPath_(std::move(other.newFilesPath_))
{
}

EditFolder::~EditFolder()
{
    if (handle_ >= 0)
        close(handle_);
}

EditFolder EditFolder::Open(const std::string& path)
{
    const int handle = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        throw EFOpenError(FileErrorMessage("open", path, errno));
    return EditFolder(handle, path);
}

EditFolder EditFolder::CreateEmpty(const std::string& path)
{
    // An existing name is let through here: the open below fails if it is not a folder, and
    // IsEmptyFolder decides the rest. The outcome is kept because RemoveWritten may remove only a
    // folder made here.
    const bool created = mkdir(path.c_str(), 0777) == 0;
    if (!created && errno != EEXIST)
        throw EFCreateError(FileErrorMessage("create", path, errno));
    const int handle = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        throw EFCreateError(FileErrorMessage("create", path, errno));
    // The object owns the handle before the emptiness check, so the throw below closes it through
    // the destructor.
    EditFolder folder(handle, path, created);
    if (!IsEmptyFolder(handle))
        throw EEditError(fmt::format("\"{}\" exists and is not empty; unpack writes only into a new or empty folder", path),
                         path);
    return folder;
}

// Keeps pointers into the caller's strings, so names must stay alive and unchanged until the batch
// ends. The pointer list is filled completely before its address is handed on, since a later
// push_back could move it.
void EditFolder::BeginNewFiles(const std::vector<std::string>& names)
{
    batchNames_.clear();
    for (const std::string& name : names)
        batchNames_.push_back(name.c_str());
    batch_ = std::make_unique<TNewFileBatchEntry>(handle_, batchNames_.data());
}

void EditFolder::WriteNewFile(const std::string& name, std::span<const std::uint8_t> bytes, Synced synced)
{
    // The count covers the first names of the batch: with two files written, the third sets it to
    // 3. Writing in another order than BeginNewFiles was given would make it cover the wrong
    // names.
    if (synced == Synced::Yes) {
        ReplacementFile file(handle_, name, PathOf(name));
        file.Write(bytes.data(), bytes.size());
        // Counted before it is in place: a signal between the rename and the count would
        // leave it, while removing a name not yet there does nothing (the folder held none).
        if (batch_)
            batch_->SetPlaced(written_.size() + 1);
        file.Commit();
    } else {
        // Made at its name at once (the folder held none of the batch's names): counted as
        // soon as it is there, so a signal from then on removes it with the rest.
        ReplacementFile file(handle_, name, PathOf(name), ReplacementFile::NewInBatch::Yes);
        if (batch_)
            batch_->SetPlaced(written_.size() + 1);
        file.Write(bytes.data(), bytes.size());
        file.CommitNew();
    }
    // Reached only after the commit returned, so a write that threw is not in the list
    // RemoveWritten works from.
    written_.push_back(name);
}

void EditFolder::EndNewFiles()
{
    batch_.reset();
}

// The batch entry is dropped only after the files are unlinked, so a signal in between still finds
// it. The folder goes last because rmdir needs it empty.
void EditFolder::RemoveWritten() noexcept
{
    for (auto name = written_.rbegin(); name != written_.rend(); ++name)
        unlinkat(handle_, name->c_str(), 0);
    written_.clear();
    batch_.reset();
    if (created_)
        rmdir(path_.c_str()); // fails, harmlessly, when anything else is in it
}

std::string EditFolder::PathOf(const std::string& name) const
{
    return path_.ends_with('/') ? path_ + name : path_ + "/" + name;
}

std::vector<std::uint8_t> EditFolder::ReadFile(const std::string& name, std::uint64_t limit, FileIdentity* identity) const
{
    const std::string shown = PathOf(name);
    // A single path component cannot lead the lookups below out of the folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        throw EEditError(fmt::format("\"{}\" is not a file name inside the folder", name));
    // Looked at first without following a link, so a FIFO or device is never opened.
    struct stat before {};
    if (fstatat(handle_, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0)
        throw EFOpenError(FileErrorMessage("open", shown, errno));
    if (S_ISLNK(before.st_mode))
        throw EFOpenError(FileErrorMessage("open", shown, std::string_view("Is a symbolic link")));
    if (!S_ISREG(before.st_mode))
        throw EFOpenError(FileErrorMessage("open", shown, NonRegularFileReason(S_ISDIR(before.st_mode))));
    // The name may point elsewhere since the look above: O_NOFOLLOW fails on a link, and
    // O_NONBLOCK keeps the open from waiting on a FIFO.
    const int handle = openat(handle_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0)
        throw EFOpenError(FileErrorMessage("open", shown, errno));
    struct stat opened {};
    // The same inode on the same device proves that the file opened is the one looked at.
    if (fstat(handle, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != before.st_ino ||
        opened.st_dev != before.st_dev) {
        close(handle);
        throw EFOpenError(FileErrorMessage("open", shown, std::string_view("The file changed while it was opened")));
    }
    if (identity != nullptr)
        *identity = IdentityOfHandle(handle);
    const auto size = static_cast<std::uint64_t>(opened.st_size);
    if (size > limit) {
        close(handle);
        throw EEditError(fmt::format("\"{}\" holds {} bytes, more than the {} it may hold here", shown, size, limit), shown);
    }
    // One byte more than the size makes growth visible: a file of 100 bytes gets a buffer of 101,
    // and filling it means the file grew. A file that shrank is accepted at the length read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t read = pread(handle, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            // Saved first, since close may overwrite errno.
            const int error = errno;
            close(handle);
            throw EReadError(FileErrorMessage("read", shown, error));
        }
        if (read == 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    close(handle);
    if (got > size)
        throw EEditError(fmt::format("\"{}\" grew while it was read", shown), shown);
    bytes.resize(got);
    return bytes;
}

} // namespace quarnet
