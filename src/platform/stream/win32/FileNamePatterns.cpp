#include "platform/stream/FileNamePatterns.h"

#include "platform/stream/win32/WideNames.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace quarnet {

namespace {

// Where the last component starts: after the last separator, or after "C:".
std::size_t LastComponent(const std::string& name)
{
    const std::size_t separator = name.find_last_of("\\/");
    if (separator != std::string::npos)
        return separator + 1;
    return name.size() >= 2 && name[1] == ':' ? 2 : 0;
}

std::wstring Upper(std::wstring text)
{
    if (text.empty())
        return text;
    std::wstring upper(text.size(), L'\0');
    const int length = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), static_cast<int>(text.size()),
                                       upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
    return length == static_cast<int>(upper.size()) ? upper : text;
}

// "*" any run of characters, "?" any one; both texts in upper case. The system's own match
// also looks at the short 8.3 names ("*.bin" finds "x.binary" by "X~1.BIN"), so each name
// it gives is checked again by its long name.
bool Matches(std::wstring_view pattern, std::wstring_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::wstring_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (star != std::wstring_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool HoldsWildcard(const std::string& operand)
{
    return operand.find_first_of("*?", LastComponent(operand)) != std::string::npos;
}

std::vector<std::string> FilesMatching(const std::string& operand)
{
    if (!HoldsWildcard(operand))
        return {operand};
    const std::size_t last = LastComponent(operand);
    const std::string folder = operand.substr(0, last);
    const std::wstring pattern = Upper(WideFileName(operand.substr(last)));
    WIN32_FIND_DATAW entry{};
    HANDLE find = ::FindFirstFileExW(WideFileName(operand).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return {};
    std::vector<std::pair<std::wstring, std::wstring>> found; // the name in upper case, the name
    do {
        const std::wstring_view name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || name == L"." || name == L"..")
            continue;
        std::wstring upper = Upper(std::wstring(name));
        if (Matches(pattern, upper))
            found.emplace_back(std::move(upper), std::wstring(name));
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    names.reserve(found.size());
    for (const auto& [upper, name] : found)
        names.push_back(folder + Utf8FromWide(name));
    return names;
}

} // namespace quarnet
