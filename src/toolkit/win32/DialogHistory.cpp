/*
 * Takes a picture of the registry keys in Keys when the guard is built and merges it back when the
 * guard ends. ReadKey loads a key's values into a map, once for the picture and again in Restore,
 * which compares the two. Restore mends this program's entries first, found by IsOurs, and notes
 * which were removed or kept. Only then can it settle the order lists, whose bytes ListNames and
 * ListData turn into value names and back.
 */
#include "toolkit/win32/DialogHistory.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

namespace quarnet {

namespace {

constexpr wchar_t ComDlg32[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\";

// The value that orders a key's entries: MRUList, one letter per entry ("cab"), or
// MRUListEx, one DWORD per entry ending in 0xFFFFFFFF. Either becomes the entries' value
// names in order.
enum class TListKind { None, Letters, Numbers };

TListKind ListKind(const std::wstring& name)
{
    if (name == L"MRUList")
        return TListKind::Letters;
    if (name == L"MRUListEx")
        return TListKind::Numbers;
    return TListKind::None;
}

// The bytes 63 00 61 00 62 00 00 00 give "c", "a", "b" as letters; 02 00 00 00 FF FF FF FF gives
// "2" as numbers. A list without its end mark is read to its last whole unit, and spare bytes
// after that are ignored.
std::vector<std::wstring> ListNames(TListKind kind, const std::vector<unsigned char>& data)
{
    std::vector<std::wstring> names;
    if (kind == TListKind::Letters) {
        for (std::size_t at = 0; at + 1 < data.size(); at += 2) {
            const auto letter = static_cast<wchar_t>(data[at] | (data[at + 1] << 8));
            if (letter == L'\0')
                break;
            names.emplace_back(1, letter);
        }
    } else if (kind == TListKind::Numbers) {
        for (std::size_t at = 0; at + 3 < data.size(); at += 4) {
            const DWORD number = data[at] | (DWORD{data[at + 1]} << 8) | (DWORD{data[at + 2]} << 16) | (DWORD{data[at + 3]} << 24);
            if (number == 0xFFFFFFFFu)
                break;
            names.push_back(std::to_wstring(number));
        }
    }
    return names;
}

// The reverse of ListNames. The end mark is written even when there are no names, so an empty list
// is still 2 or 4 bytes long.
std::vector<unsigned char> ListData(TListKind kind, const std::vector<std::wstring>& names)
{
    std::vector<unsigned char> data;
    const auto put = [&data](DWORD unit, int bytes) {
        // Low byte first, as the registry data has it: 0x0102 in two bytes becomes 02 01.
        for (int i = 0; i < bytes; ++i)
            data.push_back(static_cast<unsigned char>(unit >> (8 * i)));
    };
    for (const std::wstring& name : names) {
        if (kind == TListKind::Letters)
            put(name.empty() ? 0 : name[0], 2);
        else
            put(static_cast<DWORD>(std::wcstoul(name.c_str(), nullptr, 10)), 4);
    }
    if (kind == TListKind::Letters)
        put(0, 2);
    else
        put(0xFFFFFFFFu, 4);
    return data;
}

// The names that stay keep their order, which the comparison in Restore relies on.
std::vector<std::wstring> Without(std::vector<std::wstring> names, const std::vector<std::wstring>& left)
{
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&left](const std::wstring& name) { return std::find(left.begin(), left.end(), name) != left.end(); }),
                names.end());
    return names;
}

std::wstring ProgramName()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A name that doesn't fit is cut and the buffer's full size comes back, so only a smaller
        // length means the path is whole. Otherwise the buffer doubles, 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // With no separator in the path, npos + 1 wraps to 0 and the whole path is the name.
    return path.substr(path.find_last_of(L"\\/") + 1);
}

void SetValue(HKEY key, const std::wstring& name, DWORD type, const std::vector<unsigned char>& data)
{
    RegSetValueExW(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
}

} // namespace

const std::vector<std::wstring>& TDialogHistoryGuard::Keys()
{
    static const std::vector<std::wstring> keys{std::wstring(ComDlg32) + L"LastVisitedMRU", std::wstring(ComDlg32) + L"LastVisitedPidlMRU",
                                                std::wstring(ComDlg32) + L"LastVisitedPidlMRULegacy"};
    return keys;
}

TDialogHistoryGuard::TDialogHistoryGuard()
    : program_(ProgramName())
{
    for (const std::wstring& path : Keys()) {
        TKey key{path, false, {}};
        // A key that can't be opened is kept with no values and Existed false, which later lets
        // Restore delete it if it ends up empty.
        key.Existed = ReadKey(path, key.Values);
        keys_.push_back(std::move(key));
    }
}

TDialogHistoryGuard::~TDialogHistoryGuard()
{
    // With an empty name IsOurs would match any entry that begins with a zero unit, so nothing is
    // touched.
    if (program_.empty())
        return;
    for (const TKey& key : keys_)
        Restore(key);
}

bool TDialogHistoryGuard::ReadKey(const std::wstring& path, TValues& values)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD count = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName, &longestData, nullptr, nullptr);
    for (DWORD index = 0; index < count; ++index) {
        // The longest name is reported without its ending zero, hence the extra one. The buffers
        // and both lengths are set anew for each value, because the call overwrites the lengths
        // with the actual ones.
        std::wstring name(longestName + 1, L'\0');
        DWORD nameLength = longestName + 1;
        TValue value;
        value.Data.resize(longestData);
        DWORD dataLength = longestData;
        if (RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &value.Type, value.Data.data(), &dataLength) != ERROR_SUCCESS)
            continue;
        name.resize(nameLength);
        value.Data.resize(dataLength);
        values.emplace(std::move(name), std::move(value));
    }
    RegCloseKey(key);
    return true;
}

// An entry names its program first: the program file's name in UTF-16, ended by a zero.
bool TDialogHistoryGuard::IsOurs(const TValue& value) const
{
    // The name and its ending zero must both fit: "app.exe" has 7 units, so an entry needs at
    // least 8, or 16 bytes.
    const std::size_t units = value.Data.size() / 2;
    if (units <= program_.size())
        return false;
    // The loop runs one past the name to check the zero as well; without it "app.exe" would also
    // match an entry for "app.exe2". Case is ignored.
    for (std::size_t i = 0; i <= program_.size(); ++i) {
        const auto unit = static_cast<wchar_t>(value.Data[2 * i] | (value.Data[2 * i + 1] << 8));
        const wchar_t wanted = i < program_.size() ? program_[i] : L'\0';
        if (std::towlower(static_cast<wint_t>(unit)) != std::towlower(static_cast<wint_t>(wanted)))
            return false;
    }
    return true;
}

// Runs from the destructor, so nothing may be thrown out of it. If the key can't be read now, it
// is left alone.
void TDialogHistoryGuard::Restore(const TKey& before) const noexcept
{
    try {
        TValues now;
        if (!ReadKey(before.Path, now))
            return;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, before.Path.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return;
        // The entries of this program: added ones go, changed ones get their old bytes.
        std::vector<std::wstring> removed;
        std::vector<std::wstring> restored;
        for (const auto& [name, value] : now) {
            if (ListKind(name) != TListKind::None || !IsOurs(value))
                continue;
            // Only the present bytes decide that an entry is ours. If the dialog reused a name
            // that held another program's entry, the old bytes bring that entry back.
            const auto old = before.Values.find(name);
            if (old == before.Values.end()) {
                RegDeleteValueW(key, name.c_str());
                removed.push_back(name);
            } else if (!(old->second == value)) {
                SetValue(key, name, old->second.Type, old->second.Data);
                restored.push_back(name);
            } else {
                // An unchanged entry counts as restored too, since the dialog may have moved it
                // within the order.
                restored.push_back(name);
            }
        }
        // The order: as it was, unless someone else changed it meanwhile; then theirs, less
        // the entries removed.
        for (const auto& [name, value] : now) {
            const TListKind kind = ListKind(name);
            if (kind == TListKind::None)
                continue;
            const std::vector<std::wstring> current = Without(ListNames(kind, value.Data), removed);
            const auto old = before.Values.find(name);
            // The orders are compared without our own entries. With "a" ours, "cab" before and
            // "acb" now both leave "cb", so the old bytes return; "abc" now leaves "bc", so the
            // present order is kept.
            if (old != before.Values.end() && Without(current, restored) == Without(ListNames(kind, old->second.Data), restored))
                SetValue(key, name, old->second.Type, old->second.Data);
            else if (current.empty() && old == before.Values.end())
                RegDeleteValueW(key, name.c_str());
            else
                SetValue(key, name, value.Type, ListData(kind, current));
        }
        RegCloseKey(key);
        // A key the dialog made for this program alone goes again.
        TValues left;
        if (!before.Existed && ReadKey(before.Path, left) && left.empty())
            RegDeleteKeyW(HKEY_CURRENT_USER, before.Path.c_str());
    } catch (...) {
        // Memory ran out: the history stays as the dialog left it.
    }
}

} // namespace quarnet
