/*
 * Reads a stream front to back from standard input or a named pipe. Names tells whether an operand
 * means one of these, Open turns it into a PipeInput, and Read fills buffers until the stream
 * ends. The destructor closes only a handle that Open created itself, so the process's standard
 * input stays open for its other users.
 */
#include "platform/stream/PipeInput.h"

#include "platform/stream/FileError.h"
#include "platform/stream/win32/SystemErrors.h"
#include "platform/stream/win32/WideNames.h"

#include <algorithm>
#include <utility>
#include <windows.h>

namespace quarnet {

namespace {

constexpr const char* StandardInputName = "standard input";
constexpr std::size_t MostPerRead = 1u << 30;

bool IsPipeName(const std::string& fileName)
{
    return fileName.rfind(R"(\\.\pipe\)", 0) == 0;
}

} // namespace

// Windows names pipes under \\.\pipe\; "-" is standard input, whatever it is redirected from.
bool PipeInput::Names(const std::string& fileName)
{
    return fileName == "-" || IsPipeName(fileName);
}

PipeInput PipeInput::Open(const std::string& fileName)
{
    if (fileName == "-") {
        HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
        if (input == nullptr || input == INVALID_HANDLE_VALUE)
            throw EFOpenError(LastSystemFileError("open", StandardInputName));
        return PipeInput(input, false, StandardInputName);
    }
    HANDLE handle = ::CreateFileW(WideFileName(fileName).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw EFOpenError(LastSystemFileError("open", fileName));
    // The name's prefix alone proves nothing, so the opened handle must also report itself as a
    // pipe.
    if (::GetFileType(handle) != FILE_TYPE_PIPE) {
        ::CloseHandle(handle);
        throw EFOpenError(FileErrorMessage("open", fileName, NonRegularFileReason(false)));
    }
    return PipeInput(handle, true, fileName);
}

PipeInput::PipeInput(FileHandle handle, bool owned, std::string name)
    : handle_(handle)
    , owned_(owned)
    , name_(std::move(name))
{
}

// The source keeps its owned_ flag but loses its handle, so its destructor closes nothing and the
// pipe is closed once.
PipeInput::PipeInput(PipeInput&& other) noexcept
    : handle_(std::exchange(other.handle_, NoFileHandle))
    , owned_(other.owned_)
    , name_(std::move(other.name_))
{
}

PipeInput::~PipeInput()
{
    if (owned_ && handle_ != NoFileHandle)
        ::CloseHandle(handle_);
}

// A pipe whose writer has closed it ends the stream (ERROR_BROKEN_PIPE), as the end of a
// file does.
std::size_t PipeInput::Read(void* buffer, std::size_t count)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    // A pipe may hand over fewer bytes than asked: for a count of 100, reads of 60 and 40 fill the
    // buffer. A result below count therefore means the stream has ended.
    while (done < count) {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min(count - done, MostPerRead));
        if (!::ReadFile(handle_, bytes + done, wanted, &got, nullptr)) {
            if (::GetLastError() == ERROR_BROKEN_PIPE)
                break;
            throw EReadError(LastSystemFileError("read", name_));
        }
        // Standard input redirected from a file ends with a successful read of 0 bytes, not with
        // an error.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace quarnet
