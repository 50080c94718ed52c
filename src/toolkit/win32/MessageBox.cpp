#include "toolkit/win32/MessageBox.h"

#include "toolkit/win32/Application.h"

#include <windows.h>

namespace quarnet {

HWND BoxOwner()
{
    HWND active = GetActiveWindow();
    // Never the application's window, which lies off the screens: a box centres on its owner.
    if (Application && active == Application->Handle())
        active = nullptr;
    if (!active && Application && Application->MainForm() && IsWindowVisible(Application->MainForm()->Handle()))
        active = Application->MainForm()->Handle();
    return active;
}

void ShowMessage(const std::wstring& text)
{
    const std::wstring caption = Application ? Application->Title() : std::wstring();
    const std::wstring shown = WithoutMnemonics(text);
    MessageBoxW(BoxOwner(), shown.c_str(), caption.c_str(), MB_OK | MB_TASKMODAL);
}

} // namespace quarnet
