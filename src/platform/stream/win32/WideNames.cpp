/*
 * Converts between UTF-16 and the byte encodings, UTF-8 and the ANSI code page, calling the system
 * twice: once to measure, once to fill a string of exactly that length.
 */
#include "platform/stream/win32/WideNames.h"

#include <windows.h>

namespace quarnet {

namespace {

std::optional<std::wstring> ToWide(UINT codePage, std::string_view bytes, DWORD flags)
{
    // The system call reports failure for a length of zero, so an empty text is answered here, or
    // it would pass for an invalid one.
    if (bytes.empty())
        return std::wstring();
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length);
    return wide;
}

std::string FromWide(UINT codePage, std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

} // namespace

std::optional<std::wstring> WideFromCodePage(std::string_view bytes)
{
    return ToWide(CP_ACP, bytes, MB_ERR_INVALID_CHARS);
}

std::wstring WideFileName(const std::string& fileName)
{
    // With no flags, bad bytes are replaced instead of refused; should the conversion still fail,
    // the name becomes a lone U+FFFD, not an empty one.
    return ToWide(CP_UTF8, fileName, 0).value_or(L"\uFFFD");
}

std::string Utf8FromWide(std::wstring_view wide)
{
    return FromWide(CP_UTF8, wide);
}

} // namespace quarnet
