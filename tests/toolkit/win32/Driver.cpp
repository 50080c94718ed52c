// The contract tests' driver on the Win32 side: messages to the real controls' windows, taken
// up by the application's own kind of message loop, pictures read back from the windows, boxes
// answered by a timer inside their modal loop; the tests run under Wine on a virtual display.
#include "Driver.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>

namespace quarnet::contract {

namespace {

// The first call only measures and the second fills. The length is passed in, so no terminator is
// counted; for an empty text the first call yields 0 and the result is empty.
std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// One character more than the length leaves room for the terminator GetWindowTextW writes;
// resizing to the count it returns drops that again. A null window, as from a GetDlgItem that
// found nothing, gives an empty text.
std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The boxes seen by the timer while AnsweringBoxes runs.
std::vector<TBoxSeen>* boxesSeen = nullptr;

// Both ways out return TRUE, so the enumeration goes on to the thread's other windows. The texts
// are read before IDOK is sent, because the box may be gone afterwards.
BOOL CALLBACK AnswerBox(HWND window, LPARAM)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window))
        return TRUE;
    TBoxSeen seen;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0)
            seen.Error = true;
    seen.Caption = Utf8(TextOf(window));
    // A message box's text is its static control 0xFFFF.
    seen.Text = Utf8(TextOf(GetDlgItem(window, 0xFFFF)));
    boxesSeen->push_back(seen);
    SendMessageW(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

// The timer belongs to the thread that set it, so the current thread is the one whose boxes are
// wanted. AnswerBox uses boxesSeen unchecked and relies on this test.
void CALLBACK LookForBoxes(HWND, UINT, UINT_PTR, DWORD)
{
    if (boxesSeen)
        EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0);
}

// The keys are posted, not sent, so that they pass through the loop in ServeEvents with its dialog
// handling and translation. The last arguments give a repeat count of 1, and for the release also
// the bits of a key that was down.
void SendKey(TComboBox& list, WPARAM key)
{
    PostMessageW(list.Handle(), WM_KEYDOWN, key, 1);
    PostMessageW(list.Handle(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    ServeEvents();
}

} // namespace

void ServeEvents()
{
    // PeekMessageW does not wait, so a round ends when the queue is empty; the later rounds take
    // up what has arrived since.
    for (int round = 0; round < 3; ++round) {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // As the application's loop takes them up.
            HWND window = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
            // IsDialogMessageW dispatches what it handles, so such a message must not be
            // dispatched again below. A thread timer's message has no window and goes straight on
            // to DispatchMessageW.
            if (window && IsDialogMessageW(window, &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

void Show(TForm& form)
{
    form.Show();
    SetForegroundWindow(form.Handle());
    UpdateWindow(form.Handle());
    ServeEvents();
}

void Focus(TWinControl& control)
{
    SetFocus(control.Handle());
    ServeEvents();
}

void Press(TComboBox& list, TKey key)
{
    switch (key) {
    case TKey::Up:
        SendKey(list, VK_UP);
        break;
    case TKey::Down:
        SendKey(list, VK_DOWN);
        break;
    case TKey::Backspace:
        SendKey(list, VK_BACK);
        break;
    }
}

void Type(TComboBox& list, const std::u16string& text)
{
    for (const char16_t character : text)
        PostMessageW(list.Handle(), WM_CHAR, character, 1);
    ServeEvents();
}

// BM_CLICK is sent, so a box opened by the click keeps this call from returning until it is
// closed; such clicks belong inside AnsweringBoxes.
void Click(TButton& button)
{
    SendMessageW(button.Handle(), BM_CLICK, 0, 0);
    ServeEvents();
}

int ShownEntries(TComboBox& list)
{
    return static_cast<int>(SendMessageW(list.Handle(), CB_GETCOUNT, 0, 0));
}

TPixels Grab(TWinControl& control)
{
    HWND window = control.Handle();
    // Paints the window, its frame and its children at once, so that the copy below doesn't catch
    // an outdated picture.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ServeEvents();
    RECT bounds{};
    GetWindowRect(window, &bounds);
    TPixels pixels;
    pixels.Width = bounds.right - bounds.left;
    pixels.Height = bounds.bottom - bounds.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = pixels.Width;
    info.bmiHeader.biHeight = -pixels.Height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC source = GetWindowDC(window);
    HDC copy = CreateCompatibleDC(source);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, pixels.Width, pixels.Height, source, 0, 0, SRCCOPY);
    // GDI may still hold the copy in its batch; the bits can be read directly only after this.
    GdiFlush();
    const auto* rgb = static_cast<const std::uint32_t*>(bits);
    // With 32 bits a pixel the rows have no padding, so the picture is one run of Width * Height
    // values.
    pixels.Rgb.assign(rgb, rgb + static_cast<std::size_t>(pixels.Width) * static_cast<std::size_t>(pixels.Height));
    // The top byte carries no colour and would upset comparisons of pictures.
    for (std::uint32_t& pixel : pixels.Rgb)
        pixel &= 0xFFFFFFu;
    // A bitmap can't be deleted while selected, and its bits go with it, so the pixels were copied
    // out before.
    SelectObject(copy, old);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(window, source);
    return pixels;
}

namespace {

HWND WalkWindow()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t className[32] = {};
            GetClassNameW(window, className, 32);
            if (std::wstring(className) == L"QuarnetWalkProgress" && IsWindowVisible(window)) {
                *reinterpret_cast<HWND*>(data) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace

std::optional<TBoxSeen> WalkBox()
{
    HWND box = WalkWindow();
    if (!box)
        return std::nullopt;
    // The label is the box's static control.
    HWND label = FindWindowExW(box, nullptr, L"STATIC", nullptr);
    return TBoxSeen{false, Utf8(TextOf(box)), label ? Utf8(TextOf(label)) : std::string()};
}

void CancelWalk()
{
    HWND box = WalkWindow();
    if (HWND cancel = box ? GetDlgItem(box, IDCANCEL) : nullptr)
        SendMessageW(cancel, BM_CLICK, 0, 0);
    ServeEvents();
}

// Calls can't be nested: the inner one would set boxesSeen back to null, and the outer one's boxes
// would go unanswered.
std::vector<TBoxSeen> AnsweringBoxes(const std::function<void()>& action)
{
    std::vector<TBoxSeen> boxes;
    boxesSeen = &boxes;
    // A thread's timer: the modal loop of a box takes it up too.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, LookForBoxes);
    action();
    ServeEvents();
    KillTimer(nullptr, timer);
    boxesSeen = nullptr;
    return boxes;
}

} // namespace quarnet::contract

int main(int argc, char* argv[])
{
    // Made before the title is set and kept until the last test has run.
    quarnet::TApplication application;
    quarnet::Application->SetTitle(quarnet::DesignText(quarnet::contract::TestTitle));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
