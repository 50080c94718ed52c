#pragma once

// The window classes of the toolkit's own windows (the form, the list's popup, the walk's
// box, the application's window), registered once each, the first time one is made. For the
// toolkit's .cpp files only: it brings in windows.h.
#include <windows.h>

namespace quarnet {

struct TWindowClass {
    const wchar_t* Name;
    WNDPROC Procedure;
    UINT Style = 0;
    bool FaceBackground = false; // painted in the dialog colour before each paint
    bool ArrowCursor = true;
    const wchar_t* IconName = nullptr; // a resource of the program file
};

// The class's name once it is registered, or nothing when the system refused it. Call it
// once per class, as the initialiser of a function's static, so the class is registered once.
inline const wchar_t* RegisterWindowClass(const TWindowClass& wanted)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = wanted.Style;
    windowClass.lpfnWndProc = wanted.Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    if (wanted.ArrowCursor)
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    if (wanted.FaceBackground)
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    if (wanted.IconName != nullptr)
        windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), wanted.IconName);
    windowClass.lpszClassName = wanted.Name;
    return RegisterClassExW(&windowClass) != 0 ? wanted.Name : nullptr;
}

} // namespace quarnet
