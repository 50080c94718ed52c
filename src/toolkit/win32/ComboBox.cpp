#include "toolkit/win32/ComboBox.h"

#include "toolkit/win32/Application.h"

#include <windows.h>

#include <commctrl.h>

#include <new>

namespace quarnet {

namespace {

constexpr int ShownEntries = 8;
constexpr int ItemHeight = 13;

// The keys the list handles itself (typed text, Down with no entry chosen) never reach the
// system's list; Backspace runs the change event after the system's list has had the key.
LRESULT CALLBACK ListKeys(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    auto* list = dynamic_cast<TComboBox*>(TWinControl::FromHandle(handle));
    if (list && (message == WM_KEYDOWN || message == WM_CHAR) && list->TakeKey(message, wParam, GetMessageTime()))
        return 0;
    const LRESULT result = DefSubclassProc(handle, message, wParam, lParam);
    if (list)
        list->KeyHandled(message, wParam);
    return result;
}

// A character a key types into a list's search: printable, not a control character.
bool IsTypedCharacter(WPARAM character)
{
    return character >= 0x20 && character != 0x7F && character <= 0xFFFF;
}

} // namespace

TComboBox::TComboBox(TWinControl* parent)
    : TWinControl(parent)
{
    CreateHandle(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    SendMessageW(Handle(), CB_SETMINVISIBLE, ShownEntries, 0);
    SetWindowSubclass(Handle(), ListKeys, 0, 0);
}

void TComboBox::Place()
{
    // The height of a drop-down list's window is its closed height and its list's together;
    // the closed part is made as high as the design says.
    const TBounds bounds = DesignBounds();
    const int closed = Scale(bounds.Height);
    const int item = Scale(ItemHeight);
    SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, item);
    SetWindowPos(Handle(), nullptr, Scale(bounds.Left), Scale(bounds.Top), Scale(bounds.Width), closed + ShownEntries * item + 2,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT now{};
    GetWindowRect(Handle(), &now);
    const auto field = static_cast<int>(SendMessageW(Handle(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const int missing = closed - (now.bottom - now.top);
    if (missing != 0 && field + missing > 0)
        SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + missing);
}

int TComboBox::ShowEntries(int from, int to) noexcept
{
    const auto pending = static_cast<std::size_t>(to - from);
    if (pending > 1)
        SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    // Room for the entries and their texts, which are mostly short names.
    SendMessageW(Handle(), CB_INITSTORAGE, pending, static_cast<LPARAM>(pending * 34));
    int shown = from;
    for (; shown < to; ++shown) {
        try {
            const std::wstring text = ImageText(Entry(shown));
            const LRESULT added = SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            if (added == CB_ERR || added == CB_ERRSPACE)
                break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    if (pending > 1) {
        SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
        InvalidateRect(Handle(), nullptr, TRUE);
    }
    return shown;
}

void TComboBox::Clear()
{
    SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
    ForgetEntries();
}

int TComboBox::ItemIndex() const
{
    return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index)
{
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index < Count() ? index : -1), 0);
}

bool TComboBox::TakeKey(unsigned message, std::uintptr_t key, long time)
{
    if (message == WM_CHAR && IsTypedCharacter(key)) {
        // The message time is the milliseconds since the system started, going round after 49 days.
        UserTyped(std::u16string(1, static_cast<char16_t>(key)), static_cast<std::int64_t>(static_cast<DWORD>(time)));
        return true;
    }
    // The system's list would go on from the entry it last showed chosen, which the program
    // may have chosen for a moment (SetItemIndex) and taken back.
    if (message == WM_KEYDOWN && key == VK_DOWN && ItemIndex() < 0 && Count() > 0 && GetKeyState(VK_MENU) >= 0) {
        SetItemIndex(0);
        UserChose();
        return true;
    }
    return false;
}

void TComboBox::KeyHandled(unsigned message, std::uintptr_t key)
{
    if (message == WM_KEYDOWN && key == VK_BACK)
        UserBackspace();
}

bool TComboBox::StartsWith(int index, const std::u16string& prefix) const
{
    // A character of the code page takes at most two bytes: those are all the entry's bytes
    // the prefix can reach.
    const std::wstring shown = ImageText(Entry(index).substr(0, 2 * prefix.size()));
    if (shown.size() < prefix.size())
        return false;
    const std::wstring typed(prefix.begin(), prefix.end());
    return CompareStringOrdinal(shown.data(), static_cast<int>(typed.size()), typed.data(), static_cast<int>(typed.size()), TRUE) ==
           CSTR_EQUAL;
}

void TComboBox::Notify(unsigned code)
{
    if (code == CBN_SELCHANGE)
        UserChose();
}

} // namespace quarnet
