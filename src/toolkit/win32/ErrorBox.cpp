/*
 * Shows errors in a system message box owned by the window BoxOwner gives; ShowErrorMessage
 * converts its text and goes through ShowErrorBox.
 */
#include "toolkit/win32/ErrorBox.h"

#include "toolkit/win32/Application.h"
#include "toolkit/win32/MessageBox.h"

#include <windows.h>

namespace quarnet {

void ShowErrorBox(const std::wstring& caption, const std::wstring& text)
{
    MessageBoxW(BoxOwner(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void ShowErrorMessage(const std::string& message)
{
    // Without an Application the caption is empty.
    ShowErrorBox(Application ? Application->Title() : std::wstring(), MessageText(message));
}

} // namespace quarnet
