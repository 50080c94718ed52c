#include "platform/stream/win32/WideNames.h"

#include <windows.h>

namespace quarnet {

namespace {

std::optional<std::wstring> ToWide(std::string_view bytes, DWORD flags)
{
    if (bytes.empty())
        return std::wstring();
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(CP_ACP, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, flags, bytes.data(), size, wide.data(), length);
    return wide;
}

} // namespace

std::optional<std::wstring> WideFromCodePage(std::string_view bytes)
{
    return ToWide(bytes, MB_ERR_INVALID_CHARS);
}

std::wstring WideFileName(const std::string& fileName)
{
    if (std::optional<std::wstring> wide = ToWide(fileName, MB_ERR_INVALID_CHARS))
        return *std::move(wide);
    return ToWide(fileName, 0).value_or(L"\uFFFD");
}

std::string CodePageFromWide(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

} // namespace quarnet
