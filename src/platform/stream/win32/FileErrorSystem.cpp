#include "platform/stream/FileError.h"

#include "platform/stream/win32/ConsoleText.h"
#include "platform/stream/win32/WideNames.h"

#include <cerrno>
#include <algorithm>
#include <climits>
#include <io.h>
#include <windows.h>

namespace quarnet {

// The C library's descriptors: standard output and error keep its text mode, so lines end
// in "\r\n" as Windows programs' do; a console takes the text as UTF-16.
int WriteAll(int descriptor, const void* bytes, std::size_t count) noexcept
{
    if (int error = 0; WriteConsoleText(descriptor, bytes, count, error))
        return error;
    const auto* at = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        const auto piece = static_cast<unsigned int>(std::min<std::size_t>(count, INT_MAX / 2));
        const int put = ::_write(descriptor, at, piece);
        if (put <= 0)
            return put < 0 ? errno : ENOSPC;
        at += put;
        count -= static_cast<std::size_t>(put);
    }
    return 0;
}

bool IsOutOfRoomError(int errorNumber)
{
    return errorNumber == ENOSPC;
}

std::string ExpandFileName(const std::string& fileName)
{
    const std::wstring wide = WideFileName(fileName);
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return fileName;
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        return fileName;
    full.resize(written);
    return Utf8FromWide(full);
}

} // namespace quarnet
