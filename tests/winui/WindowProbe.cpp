// What the Windows window test (WindowUnderWine.sh) cannot see in pixels, read from the
// system under the same Wine: the text of the message box that is up, the windows that have a
// task-bar button, and the open dialog's history in the registry. Output is UTF-8, one item a
// line.
//
//   winui_probe box        the box titled "Quarnet": "icon" or "plain", a tab, its text
//   winui_probe taskbar    the texts of the program's windows that have a task-bar button,
//                          then "owner", a tab, and the text of the main window's owner
//   winui_probe history    every value of the dialog's history keys: key, name, the text it
//                          starts with
//   winui_probe seed       puts another program's entry into the history, as a dialog would
//   winui_probe reason N   the system's text for error code N, as the program words reasons
//   winui_probe minimize   minimises the main window as its title bar's button does
//   winui_probe restore    restores the task-bar button's window as a click on it does
//   winui_probe type TEXT  puts TEXT into the control that has the focus in the dialog titled
//                          "Open", as typing it there would: X key events for characters
//                          outside the keyboard's layout come through with others' keys when
//                          the machine is loaded
#include "platform/stream/win32/SystemErrors.h"
#include "toolkit/win32/DialogHistory.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

constexpr wchar_t FormCaption[] = L"3Quarnet V1 by the Quarnet developers";

void Print(const std::wstring& line)
{
    const std::wstring text = line + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

int Box()
{
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, L"#32770", L"Quarnet")) != nullptr) {
        if (!IsWindowVisible(box))
            continue;
        bool icon = false;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child) &&
                SendMessageW(child, STM_GETICON, 0, 0) != 0)
                icon = true;
        // The message box's text is its static control 0xFFFF.
        Print(std::wstring(icon ? L"icon" : L"plain") + L"\t" + TextOf(GetDlgItem(box, 0xFFFF)));
        return 0;
    }
    return 1;
}

struct TTaskbarSearch {
    DWORD Process = 0;
    std::vector<std::wstring> Texts;
};

BOOL CALLBACK TakeTaskbarWindow(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<TTaskbarSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->Process || !IsWindowVisible(window))
        return TRUE;
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    // The system's rule: a visible window gets a button when it is unowned and no tool
    // window, or when it asks for one.
    const bool button = (exStyle & WS_EX_APPWINDOW) != 0 || (GetWindow(window, GW_OWNER) == nullptr && (exStyle & WS_EX_TOOLWINDOW) == 0);
    if (button)
        search->Texts.push_back(TextOf(window));
    return TRUE;
}

int Taskbar()
{
    HWND form = FindWindowW(L"QuarnetForm", FormCaption);
    if (!form)
        return 1;
    TTaskbarSearch search;
    GetWindowThreadProcessId(form, &search.Process);
    EnumWindows(TakeTaskbarWindow, reinterpret_cast<LPARAM>(&search));
    for (const std::wstring& text : search.Texts)
        Print(text);
    HWND owner = GetWindow(form, GW_OWNER);
    Print(L"owner\t" + (owner ? TextOf(owner) : std::wstring(L"(none)")));
    return 0;
}

int History()
{
    for (const std::wstring& path : TDialogHistoryGuard::Keys()) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            continue;
        const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
        for (DWORD index = 0;; ++index) {
            wchar_t valueName[256];
            DWORD nameLength = 256;
            std::vector<unsigned char> data(65536);
            DWORD dataLength = static_cast<DWORD>(data.size());
            if (RegEnumValueW(key, index, valueName, &nameLength, nullptr, nullptr, data.data(), &dataLength) != ERROR_SUCCESS)
                break;
            std::wstring text;
            for (DWORD at = 0; at + 1 < dataLength; at += 2) {
                const auto unit = static_cast<wchar_t>(data[at] | (data[at + 1] << 8));
                if (unit == L'\0')
                    break;
                text += unit;
            }
            Print(name + L"\t" + std::wstring(valueName, nameLength) + L"\t" + text);
        }
        RegCloseKey(key);
    }
    return 0;
}

int Seed()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, TDialogHistoryGuard::Keys()[0].c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return 1;
    const wchar_t entry[] = L"other.exe\0C:\\elsewhere";
    RegSetValueExW(key, L"a", 0, REG_BINARY, reinterpret_cast<const BYTE*>(entry), sizeof(entry));
    const wchar_t list[] = L"a";
    RegSetValueExW(key, L"MRUList", 0, REG_SZ, reinterpret_cast<const BYTE*>(list), sizeof(list));
    RegCloseKey(key);
    return 0;
}

// The system command that the title bar's button, or the task-bar button, sends.
int Command(bool minimise)
{
    HWND form = FindWindowW(L"QuarnetForm", FormCaption);
    if (!form)
        return 1;
    HWND target = minimise ? form : GetWindow(form, GW_OWNER);
    return target && PostMessageW(target, WM_SYSCOMMAND, minimise ? SC_MINIMIZE : SC_RESTORE, 0) ? 0 : 1;
}

int Type(const std::wstring& text)
{
    HWND dialog = FindWindowW(L"#32770", L"Open");
    if (!dialog)
        return 1;
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) || !info.hwndFocus)
        return 1;
    SendMessageW(info.hwndFocus, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return 0;
}

} // namespace

int wmain(int count, wchar_t** arguments)
{
    const std::wstring command = count > 1 ? arguments[1] : L"";
    if (command == L"box")
        return Box();
    if (command == L"taskbar")
        return Taskbar();
    if (command == L"history")
        return History();
    if (command == L"seed")
        return Seed();
    if (command == L"minimize" || command == L"restore")
        return Command(command == L"minimize");
    if (command == L"type" && count > 2)
        return Type(arguments[2]);
    if (command == L"reason" && count > 2) {
        const std::string reason = SystemErrorText(std::wcstoul(arguments[2], nullptr, 10));
        Print(std::wstring(reason.begin(), reason.end()));
        return 0;
    }
    std::fputs("usage: winui_probe box|taskbar|history|seed|reason N|minimize|restore|type TEXT\n", stderr);
    return 2;
}
