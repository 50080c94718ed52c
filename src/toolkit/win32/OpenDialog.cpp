#include "toolkit/win32/OpenDialog.h"

#include "platform/stream/win32/WideNames.h"
#include "toolkit/win32/DialogHistory.h"
#include "toolkit/win32/MessageBox.h"

#include <windows.h>

#include <commdlg.h>

#include <algorithm>

namespace quarnet {

namespace {

// Places the dialog, once it is made, on the screen of the window that owns it: centred
// across, its top at one third of the height the dialog leaves free.
UINT_PTR CALLBACK PlaceOpenDialog(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != CDN_INITDONE)
        return 0;
    HWND dialog = GetParent(hook);
    HWND owner = GetWindow(dialog, GW_OWNER);
    MONITORINFO screen{};
    screen.cbSize = sizeof(screen);
    RECT frame{};
    if (!GetWindowRect(dialog, &frame) || !GetMonitorInfoW(MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTOPRIMARY), &screen))
        return 0;
    const RECT& area = screen.rcMonitor;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + std::max(0L, area.bottom - area.top - height) / 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

} // namespace

TOpenDialog::TOpenDialog(TComponent* owner)
    : TComponent(owner)
{
}

std::string TOpenDialog::FileNameBytes() const
{
    return Utf8FromWide(fileName_);
}

std::wstring TOpenDialog::FileTitle() const
{
    const std::size_t last = fileName_.find_last_of(L"\\/:");
    return VisibleText(last == std::wstring::npos ? fileName_ : fileName_.substr(last + 1));
}

bool TOpenDialog::Execute()
{
    // The system's filter has a zero after each part, and two at the end.
    std::wstring filter = filter_;
    for (wchar_t& character : filter)
        if (character == L'|')
            character = L'\0';
    filter.append(2, L'\0');

    std::wstring chosen = fileName_;
    chosen.resize(std::max<std::size_t>(chosen.size() + 1, 32768), L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = BoxOwner();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = chosen.data();
    dialog.nMaxFile = static_cast<DWORD>(chosen.size());
    // Nothing of the run persists: the file goes to no list of recent documents, and the
    // folder the dialog records for the program is taken back (TDialogHistoryGuard).
    dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_DONTADDTORECENT;
    dialog.lpfnHook = PlaceOpenDialog;
    bool chosenOne = false;
    {
        const TDialogHistoryGuard history;
        chosenOne = GetOpenFileNameW(&dialog) != FALSE;
    }
    if (!chosenOne)
        return false;
    fileName_ = chosen.c_str();
    return true;
}

void TOpenDialog::Choose(const std::string& fileNameBytes)
{
    const std::wstring name = WideFileName(fileNameBytes);
    const DWORD length = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    LPWSTR filePart = nullptr;
    const DWORD written = length ? GetFullPathNameW(name.c_str(), length, full.data(), &filePart) : 0;
    if (written == 0 || written >= length) {
        fileName_ = name;
        return;
    }
    full.resize(written);
    fileName_ = full;
    // As after the dialog: a folder that cannot be entered leaves the working directory as it was.
    if (filePart) {
        const std::wstring folder = full.substr(0, static_cast<std::size_t>(filePart - full.data()));
        SetCurrentDirectoryW(folder.c_str());
    }
}

} // namespace quarnet
