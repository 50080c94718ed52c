#include "platform/stream/FileNames.h"

#include "platform/stream/win32/WideNames.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace quarnet {

namespace {

// The names Windows keeps for devices in every folder, whatever extension follows.
bool IsDeviceName(std::wstring_view name)
{
    const std::wstring_view stem = name.substr(0, name.find(L'.'));
    std::wstring upper(stem);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); });
    // Trailing spaces before the extension name the device too ("CON .bin").
    while (!upper.empty() && upper.back() == L' ')
        upper.pop_back();
    static constexpr std::array<std::wstring_view, 6> Fixed{L"CON", L"CONIN$", L"CONOUT$", L"PRN", L"AUX", L"NUL"};
    if (std::find(Fixed.begin(), Fixed.end(), upper) != Fixed.end())
        return true;
    // COM1 to COM9 and LPT1 to LPT9; Windows also takes the superscript digits ¹ ² ³.
    if (upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT"))) {
        const wchar_t digit = upper[3];
        return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
    }
    return false;
}

// Windows drops a space or a dot at the end of a file name, which would then name another file.
bool EndsAsWindowsDrops(std::wstring_view fileName)
{
    return !fileName.empty() && (fileName.back() == L' ' || fileName.back() == L'.');
}

// The program's own extensions are ASCII.
std::wstring Utf16Extension(std::string_view extension)
{
    return std::wstring(extension.begin(), extension.end());
}

} // namespace

std::string_view FileNameRefusal(std::string_view name, std::string_view extension)
{
    if (HoldsPathCharacter(name))
        return "a name holding \\, / or : cannot be a file name";
    // In the code page, not byte by byte: a byte of a double-byte character may be '\'.
    const std::optional<std::wstring> wide = WideFromCodePage(name);
    if (!wide)
        return "a name that is not text of the system's code page cannot be a file name on Windows";
    for (const wchar_t c : *wide) {
        // The code page 1252 takes its five unused bytes for the C1 controls.
        if (c < 0x20 || (c >= 0x80 && c <= 0x9F))
            return "a name holding a control character cannot be a file name on Windows";
        if (c == L'\\' || c == L'/' || c == L':')
            return "a name holding \\, / or : cannot be a file name";
        if (std::wstring_view(L"<>\"|?*").find(c) != std::wstring_view::npos)
            return "a name holding <, >, \", |, ? or * cannot be a file name on Windows";
    }
    if (EndsAsWindowsDrops(extension.empty() ? *wide : Utf16Extension(extension)))
        return "a name ending in a space or a dot cannot be a file name on Windows, which drops them";
    if (IsDeviceName(*wide))
        return "a name of a device (CON, CONIN$, CONOUT$, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9) cannot be a file name on Windows";
    return {};
}

} // namespace quarnet
