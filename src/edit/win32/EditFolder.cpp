#include "edit/EditFolder.h"

#include "edit/EditError.h"
#include "platform/stream/BlockNameFiles.h"
#include "platform/stream/FileError.h"
#include "platform/stream/FileNames.h"
#include "platform/stream/ReplacementFile.h"
#include "platform/stream/win32/ExactNames.h"
#include "platform/stream/win32/SystemErrors.h"
#include "platform/stream/win32/WideNames.h"

#include <fmt/format.h>

#include <cerrno>
#include <utility>
#include <windows.h>

namespace quarnet {

namespace {

// Held without FILE_SHARE_DELETE: no one renames or removes the folder while it is open.
HANDLE HoldFolder(const std::string& path)
{
    return ::CreateFileW(WideFileName(path).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool IsEmptyFolder(const std::string& path)
{
    WIN32_FIND_DATAW entry{};
    HANDLE find = ::FindFirstFileW(WideFileName(path + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool empty = true;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") {
            empty = false;
            break;
        }
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return empty;
}

std::wstring FinalPath(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length >= path.size()) {
        path.resize(length);
        length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    }
    path.resize(length < path.size() ? length : 0);
    return path;
}

// Whether the file opened is the one its name in the folder names, not one a link there
// leads to. Windows tells a link by its attribute; Wine shows a Unix symbolic link to a
// file as the file it leads to, but its final path is the target's.
bool IsInFolder(HANDLE folder, HANDLE file, const std::string& name)
{
    std::wstring expected = FinalPath(folder);
    if (expected.empty())
        return false;
    if (expected.back() != L'\\')
        expected += L'\\';
    expected += WideFileName(FileNameOfBlockName(name));
    const std::wstring found = FinalPath(file);
    return ::CompareStringOrdinal(expected.data(), static_cast<int>(expected.size()), found.data(),
                                  static_cast<int>(found.size()), TRUE) == CSTR_EQUAL;
}

std::string InFolder(const std::string& folder, const std::string& fileName)
{
    return folder.ends_with('/') || folder.ends_with('\\') ? folder + fileName : folder + "\\" + fileName;
}

} // namespace

EditFolder::EditFolder(FileHandle handle, std::string path, bool created)
    : handle_(handle)
    , path_(std::move(path))
    , created_(created)
{
}

EditFolder::EditFolder(EditFolder&& other) noexcept
    : handle_(std::exchange(other.handle_, NoFileHandle))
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
    if (handle_ != NoFileHandle)
        ::CloseHandle(handle_);
}

EditFolder EditFolder::Open(const std::string& path)
{
    HANDLE handle = HoldFolder(path);
    if (handle == INVALID_HANDLE_VALUE)
        throw EFOpenError(LastSystemFileError("open", path));
    return EditFolder(handle, path);
}

EditFolder EditFolder::CreateEmpty(const std::string& path)
{
    const bool created = ::CreateDirectoryW(WideFileName(path).c_str(), nullptr) != 0;
    if (!created && ::GetLastError() != ERROR_ALREADY_EXISTS)
        throw EFCreateError(LastSystemFileError("create", path));
    HANDLE handle = HoldFolder(path);
    if (handle == INVALID_HANDLE_VALUE)
        throw EFCreateError(LastSystemFileError("create", path));
    EditFolder folder(handle, path, created);
    if (!IsEmptyFolder(path))
        throw EEditError(fmt::format("\"{}\" exists and is not empty; unpack writes only into a new or empty folder", path),
                         path);
    return folder;
}

// The folder is held open against renames, so its files are reached by name; the new
// ones, under Wine, by their names in its Unix namespace, which it looks up without reading
// the folder (the densest image's 31,746 files took 237 s by their Windows names).
void EditFolder::BeginNewFiles(const std::vector<std::string>&)
{
    newFilesPath_ = FolderNameForNewFiles(handle_, path_);
}

void EditFolder::WriteNewFile(const std::string& name, std::span<const std::uint8_t> bytes, Synced synced)
{
    if (synced == Synced::Yes) {
        ReplacementFile file(PathOf(name));
        file.Write(bytes.data(), bytes.size());
        file.Commit();
    } else {
        // Made at its final name (CREATE_NEW): Wine reads the whole folder for each name
        // looked up that does not exist, but for names in its Unix namespace.
        const std::string folderName = newFilesPath_.empty() ? path_ : newFilesPath_;
        ReplacementFile file(InFolder(folderName, FileNameOfBlockName(name)), PathOf(name),
                             ReplacementFile::NewInBatch::Yes);
        file.Write(bytes.data(), bytes.size());
        file.CommitNew();
    }
    written_.push_back(name);
}

void EditFolder::EndNewFiles()
{
}

void EditFolder::RemoveWritten() noexcept
{
    for (auto name = written_.rbegin(); name != written_.rend(); ++name)
        ::DeleteFileW(WideFileName(PathOf(*name)).c_str());
    written_.clear();
    if (created_ && handle_ != NoFileHandle) {
        ::CloseHandle(std::exchange(handle_, NoFileHandle));
        ::RemoveDirectoryW(WideFileName(path_).c_str()); // fails, harmlessly, when anything else is in it
    }
}

std::string EditFolder::PathOf(const std::string& name) const
{
    return InFolder(path_, FileNameOfBlockName(name));
}

std::vector<std::uint8_t> EditFolder::ReadFile(const std::string& name, std::uint64_t limit, FileIdentity* identity) const
{
    const std::string shown = PathOf(name);
    if (name.empty() || name == "." || name == ".." || !FileNameRefusal(name, {}).empty())
        throw EEditError(fmt::format("\"{}\" is not a file name inside the folder", name));
    // Opened as itself: a link or junction is refused, never followed; a device never opens
    // as a file on a disk.
    HANDLE handle = ::CreateFileW(WideFileName(shown).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw EFOpenError(LastSystemFileError("open", shown));
    BY_HANDLE_FILE_INFORMATION info{};
    std::string reason;
    if (!::GetFileInformationByHandle(handle, &info))
        reason = SystemErrorText(::GetLastError());
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !IsInFolder(handle_, handle, name))
        reason = "Is a symbolic link";
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || ::GetFileType(handle) != FILE_TYPE_DISK)
        reason = NonRegularFileReason((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    if (!reason.empty()) {
        ::CloseHandle(handle);
        throw EFOpenError(FileErrorMessage("open", shown, reason));
    }
    if (identity != nullptr)
        *identity = IdentityOfHandle(handle);
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    if (size > limit) {
        ::CloseHandle(handle);
        throw EEditError(fmt::format("\"{}\" holds {} bytes, more than the {} it may hold here", shown, size, limit), shown);
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        DWORD read = 0;
        if (!::ReadFile(handle, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &read, nullptr)) {
            const DWORD error = ::GetLastError();
            ::CloseHandle(handle);
            throw EReadError(SystemFileError("read", shown, error));
        }
        if (read == 0)
            break;
        got += read;
    }
    ::CloseHandle(handle);
    if (got > size)
        throw EEditError(fmt::format("\"{}\" grew while it was read", shown), shown);
    bytes.resize(got);
    return bytes;
}

} // namespace quarnet
