#include "platform/stream/BlockNameFiles.h"

#include "platform/stream/win32/WideNames.h"

#include <windows.h>

namespace quarnet {

std::string FileNameOfBlockName(std::string_view name)
{
    return Utf8FromWide(WideFromCodePage(name).value_or(L"\uFFFD"));
}

// LCMAP_UPPERCASE of the invariant locale maps each character alone, as NTFS's table of
// upper-case letters does.
std::string BlockNameKey(std::string_view name)
{
    std::wstring wide = WideFromCodePage(name).value_or(std::wstring(name.begin(), name.end()));
    if (!wide.empty()) {
        std::wstring upper(wide.size(), L'\0');
        const int length = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), static_cast<int>(wide.size()),
                                           upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
        if (length == static_cast<int>(upper.size()))
            wide = std::move(upper);
    }
    return Utf8FromWide(wide);
}

} // namespace quarnet
