/*
 * Runs a drop-down list whose closed part is the system's COMBOBOX and whose list is a popup
 * window of its own. Take answers the box's messages and ListMessage the popup's, and both work
 * through DropDown, CloseUp, ScrollTo and ChooseByUser. Text is read by index from the shared
 * entries whenever it is painted or asked for. chosen_ is the choice, hot_ the entry highlighted
 * in the open list and top_ the first one in view. The open popup holds the mouse capture, except
 * while its scroll bar is tracked.
 */
#include "toolkit/win32/ComboBox.h"
#include "toolkit/win32/WindowClass.h"

#include "toolkit/win32/Application.h"

#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace quarnet {

namespace {

constexpr int ShownEntries = 8;
constexpr int DesignItemHeight = 13;
constexpr wchar_t ListClassName[] = L"QuarnetDropDownList";

// The box's messages go to the control first; what it does not take, the system's box gets.
LRESULT CALLBACK BoxMessages(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    auto* box = dynamic_cast<TComboBox*>(TWinControl::FromHandle(handle));
    std::intptr_t result = 0;
    if (box && box->Take(message, wParam, lParam, result))
        return result;
    return DefSubclassProc(handle, message, wParam, lParam);
}

LRESULT CALLBACK ListMessages(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until DropDown has stored the object, so messages sent during the window's creation get
    // the default handling.
    auto* box = reinterpret_cast<TComboBox*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    if (box)
        return box->ListMessage(message, wParam, lParam);
    return DefWindowProcW(handle, message, wParam, lParam);
}

const wchar_t* ListClass()
{
    // Registered on the first call only. A failure is remembered too, and DropDown then opens
    // nothing.
    static const wchar_t* const registered = RegisterWindowClass({.Name = ListClassName, .Procedure = ListMessages});
    return registered;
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
    CreateHandle(L"COMBOBOX", L"", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_TABSTOP);
    SetWindowSubclass(Handle(), BoxMessages, 0, 0);
}

TComboBox::~TComboBox()
{
    if (list_) {
        // Cleared first, because DestroyWindow still sends the list messages, which would
        // otherwise call into an object being torn down.
        SetWindowLongPtrW(list_, GWLP_USERDATA, 0);
        DestroyWindow(list_);
    }
}

int TComboBox::ItemHeight() const
{
    return Scale(DesignItemHeight);
}

int TComboBox::Rows() const
{
    // No entries still give a list of 8 empty rows; 3 entries give 3 rows and 20 give 8.
    return ShownCount() == 0 ? ShownEntries : std::min(ShownCount(), ShownEntries);
}

void TComboBox::Place()
{
    if (dropped_)
        CloseUp(false);
    // The height of a drop-down list's window is its closed height and its list's together;
    // the closed part is made as high as the design says.
    const TBounds bounds = DesignBounds();
    const int closed = Scale(bounds.Height);
    const int item = ItemHeight();
    SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, item);
    SetWindowPos(Handle(), nullptr, Scale(bounds.Left), Scale(bounds.Top), Scale(bounds.Width), closed + ShownEntries * item + 2,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT now{};
    GetWindowRect(Handle(), &now);
    const auto field = static_cast<int>(SendMessageW(Handle(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    // The box's frame adds to its field, so the difference is measured and corrected: if 21 is
    // wanted and the window is 24 high, a field of 18 becomes 15.
    const int missing = closed - (now.bottom - now.top);
    if (missing != 0 && field + missing > 0)
        SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + missing);
}

int TComboBox::ShowEntries(int, int to) noexcept
{
    // Nothing to hand over: the list draws the entries in view from the shared ones.
    if (dropped_) {
        UpdateScrollBar();
        InvalidateRect(list_, nullptr, FALSE);
    }
    return to;
}

void TComboBox::Clear()
{
    // Closed before the entries go, and without taking the highlighted one, so no choice is
    // reported from entries about to vanish.
    if (dropped_)
        CloseUp(false);
    ForgetEntries();
    chosen_ = -1;
    hot_ = -1;
    top_ = 0;
    InvalidateRect(Handle(), nullptr, FALSE);
}

std::wstring TComboBox::EntryText(int index) const
{
    return index >= 0 && index < Count() ? ImageText(Entry(index)) : std::wstring();
}

// Sets the choice without calling UserChose, which ChooseByUser adds for the user's own choices.
// An index out of range clears the choice to -1.
void TComboBox::SetItemIndex(int index)
{
    chosen_ = index >= 0 && index < Count() ? index : -1;
    if (dropped_) {
        hot_ = chosen_;
        if (chosen_ >= 0)
            ShowInList(chosen_);
        InvalidateRect(list_, nullptr, FALSE);
    }
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TComboBox::ChooseByUser(int index)
{
    // Choosing the current entry again reports nothing, and the -1 with which MovedTo says that
    // there is nowhere to go ends here too.
    if (index < 0 || index >= ShownCount() || index == chosen_)
        return;
    SetItemIndex(index);
    // The choice shows before the handler runs, which may take a while.
    UpdateWindow(Handle());
    if (dropped_)
        UpdateWindow(list_);
    UserChose();
}

// Turns a key into the entry to choose, held within the list. A page is one row less than the
// view: with 20 entries, 8 rows and a start at 5, Page Down gives 12 and Page Up gives 0.
int TComboBox::MovedTo(std::uintptr_t key) const
{
    const int count = ShownCount();
    if (count == 0)
        return -1;
    // While the list is down, keys go on from the entry it shows highlighted.
    const int from = dropped_ && hot_ >= 0 ? hot_ : chosen_;
    if (from < 0)
        return key == VK_END ? count - 1 : 0;
    const int page = std::max(Rows() - 1, 1);
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        return std::max(from - 1, 0);
    case VK_DOWN:
    case VK_RIGHT:
        return std::min(from + 1, count - 1);
    case VK_PRIOR:
        return std::max(from - page, 0);
    case VK_NEXT:
        // Near the end the step is cut short: from 15 of 20 entries with a page of 7, 15 > 12
        // gives 19.
        return from > count - 1 - page ? count - 1 : from + page;
    case VK_HOME:
        return 0;
    case VK_END:
        return count - 1;
    default:
        return -1;
    }
}

bool TComboBox::StartsWith(int index, const std::u16string& prefix) const
{
    // A character of the code page takes at most two bytes: those are all the entry's bytes
    // the prefix can reach.
    const std::wstring shown = ImageText(Entry(index).substr(0, 2 * prefix.size()));
    // An entry shorter than the prefix cannot match, and the comparison below relies on shown
    // being at least as long as typed.
    if (shown.size() < prefix.size())
        return false;
    const std::wstring typed(prefix.begin(), prefix.end());
    // Only the first characters count, and case does not: the prefix "ab" matches "ABC".
    return CompareStringOrdinal(shown.data(), static_cast<int>(typed.size()), typed.data(), static_cast<int>(typed.size()), TRUE) ==
           CSTR_EQUAL;
}

// Returns true when the message is dealt with, with result as the window procedure's answer, and
// false to leave it to the system's box.
bool TComboBox::Take(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result)
{
    result = 0;
    switch (message) {
    case WM_GETDLGCODE: {
        // Claimed so that the dialog handling in the message loop does not use the arrows to move
        // between controls. Return and Esc are claimed only while the list is down; otherwise they
        // stay the window's.
        result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (dropped_ && key && key->message == WM_KEYDOWN && (key->wParam == VK_RETURN || key->wParam == VK_ESCAPE))
            result |= DLGC_WANTMESSAGE;
        return true;
    }
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_RETURN:
        case VK_ESCAPE:
            if (!dropped_)
                return false;
            CloseUp(wParam == VK_RETURN);
            return true;
        case VK_F4:
            if (dropped_)
                CloseUp(true);
            else
                DropDown();
            return true;
        case VK_BACK:
            UserBackspace();
            return true;
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            // A key chooses at once, also while the list is down, so Esc afterwards does not bring
            // the earlier choice back.
            ChooseByUser(MovedTo(wParam));
            return true;
        default:
            return false;
        }
    case WM_SYSKEYDOWN:
        if ((wParam == VK_UP || wParam == VK_DOWN) && (HIWORD(lParam) & KF_ALTDOWN)) {
            if (dropped_)
                CloseUp(true);
            else
                DropDown();
            return true;
        }
        return false;
    case WM_CHAR:
        // The message time is the milliseconds since the system started, going round after 49 days.
        if (IsTypedCharacter(wParam))
            UserTyped(std::u16string(1, static_cast<char16_t>(wParam)), static_cast<std::int64_t>(static_cast<DWORD>(GetMessageTime())));
        return true;
    case WM_MOUSEWHEEL:
        if (wParam & (MK_SHIFT | MK_CONTROL))
            return false;
        Wheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != Handle())
            SetFocus(Handle());
        // Asked again, since the focus may not have moved. The list opens only on a box that has
        // it, because losing the focus closes the list.
        if (GetFocus() == Handle()) {
            if (dropped_) {
                CloseUp(false);
            } else {
                DropDown();
                // Remembers that this press opened the list, so that dragging onto an entry and
                // letting go there chooses it in one stroke.
                pressedOnBox_ = dropped_;
            }
        }
        return true;
    case WM_LBUTTONUP:
        return true;
    case WM_KILLFOCUS:
        if (dropped_)
            CloseUp(false);
        return false;
    // These queries are answered from the control's own state, because the system's box is not
    // given the entries.
    case CB_GETCOUNT:
        result = ShownCount();
        return true;
    case CB_GETCURSEL:
        result = chosen_;
        return true;
    case CB_GETTOPINDEX:
        result = top_;
        return true;
    case CB_GETDROPPEDSTATE:
        result = dropped_ ? TRUE : FALSE;
        return true;
    case CB_SHOWDROPDOWN:
        if (wParam && !dropped_)
            DropDown();
        else if (!wParam && dropped_)
            CloseUp(false);
        result = TRUE;
        return true;
    case WM_GETTEXTLENGTH:
        result = static_cast<std::intptr_t>(EntryText(chosen_).size());
        return true;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        if (wParam == 0 || !buffer)
            return true;
        const std::wstring text = EntryText(chosen_);
        // One place is kept for the closing null: a buffer of 5 takes 4 characters of a longer
        // text.
        const std::size_t length = std::min<std::size_t>(text.size(), wParam - 1);
        std::copy_n(text.data(), length, buffer);
        buffer[length] = L'\0';
        result = static_cast<std::intptr_t>(length);
        return true;
    }
    default:
        return false;
    }
}

void TComboBox::Wheel(int delta)
{
    if (dropped_) {
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        // A turn smaller than a notch still counts as one: 240 gives 2 and -30 gives -1.
        const int notches = delta / WHEEL_DELTA != 0 ? delta / WHEEL_DELTA : (delta > 0 ? 1 : -1);
        // Turning up is positive and lowers top_: one notch at 3 lines goes from 10 to 7. The
        // clamp keeps the system's "one page" setting, a huge number, to a single view.
        ScrollTo(top_ - notches * static_cast<int>(std::clamp<UINT>(lines, 1, ShownEntries)));
    } else if (delta != 0) {
        ChooseByUser(MovedTo(delta > 0 ? VK_UP : VK_DOWN));
    }
}

bool TComboBox::DrawItem(const void* item)
{
    // The closed box's entry, drawn as the system's box draws its text.
    const auto* draw = static_cast<const DRAWITEMSTRUCT*>(item);
    if (draw->hwndItem != Handle())
        return false;
    HDC dc = draw->hDC;
    RECT area = draw->rcItem;
    // While the list is down it carries the highlight, so the box is drawn plain and without a
    // focus rectangle.
    const bool shown = !dropped_;
    const bool highlighted = shown && (draw->itemState & ODS_SELECTED) != 0;
    const HGDIOBJ font = SelectObject(dc, FontHandle());
    const COLORREF text = SetTextColor(dc, highlighted                          ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                           : (draw->itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT)
                                                                                : GetTextColor(dc));
    const COLORREF back = SetBkColor(dc, highlighted ? GetSysColor(COLOR_HIGHLIGHT) : GetBkColor(dc));
    const std::wstring entry = EntryText(chosen_);
    // ETO_OPAQUE fills the whole area with the background colour, so an empty text still wipes the
    // old one.
    ExtTextOutW(dc, area.left + 1, area.top + 1, ETO_OPAQUE | ETO_CLIPPED, &area, entry.data(), static_cast<UINT>(entry.size()), nullptr);
    if (shown && (draw->itemState & ODS_FOCUS) && !(draw->itemState & ODS_NOFOCUSRECT))
        DrawFocusRect(dc, &area);
    SetBkColor(dc, back);
    SetTextColor(dc, text);
    SelectObject(dc, font);
    return true;
}

void TComboBox::DropDown()
{
    if (dropped_ || !ListClass())
        return;
    // Made at the first drop and only hidden afterwards, so later drops use the same window.
    if (!list_) {
        list_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, ListClass(), L"", WS_POPUP | WS_BORDER | WS_VSCROLL, 0, 0, 0, 0,
                                GetAncestor(Handle(), GA_ROOT), nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!list_)
            return;
        SetWindowLongPtrW(list_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Below the box, or above it where the screen ends first; the chosen entry on top.
    RECT box{};
    GetWindowRect(Handle(), &box);
    // Three entries at a row height of 13 need 3 * 13 + 2 = 41 pixels, the border included.
    const int height = Rows() * ItemHeight() + 2;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromRect(&box, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // For a list 106 high and a box from 950 to 971, a work area ending at 1000 is too short
    // below, so the list starts at 950 - 106 = 844.
    int top = static_cast<int>(box.bottom);
    if (top + height > monitor.rcWork.bottom)
        top = std::max(static_cast<int>(box.top) - height, static_cast<int>(monitor.rcWork.top));
    hot_ = chosen_;
    top_ = 0;
    // Set before ScrollTo, which updates the window only while the list is down. The chosen entry
    // comes on top as far as the end allows: entry 18 of 20 gives a top_ of 12.
    dropped_ = true;
    pressedInList_ = false;
    ScrollTo(chosen_ < 0 ? 0 : chosen_);
    UpdateScrollBar();
    SetWindowPos(list_, HWND_TOPMOST, static_cast<int>(box.left), top, static_cast<int>(box.right - box.left), height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(list_, nullptr, FALSE);
    InvalidateRect(Handle(), nullptr, FALSE);
    // With the capture, a press elsewhere in the program reaches the list too, which then closes.
    SetCapture(list_);
}

void TComboBox::CloseUp(bool take)
{
    if (!dropped_)
        return;
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
    // once, and ListMessage would otherwise call CloseUp again.
    dropped_ = false;
    pressedOnBox_ = false;
    pressedInList_ = false;
    const int taken = hot_;
    if (GetCapture() == list_)
        ReleaseCapture();
    ShowWindow(list_, SW_HIDE);
    InvalidateRect(Handle(), nullptr, FALSE);
    // Comes last, so that the handler of the choice runs with the list already closed.
    if (take)
        ChooseByUser(taken);
}

void TComboBox::ScrollTo(int top)
{
    // The last top_ that still fills the view: 20 entries in 8 rows give 12, and no more entries
    // than rows give 0.
    const int last = std::max(ShownCount() - Rows(), 0);
    top = std::clamp(top, 0, last);
    if (top == top_)
        return;
    top_ = top;
    if (list_ && dropped_) {
        SetScrollPos(list_, SB_VERT, top_, TRUE);
        InvalidateRect(list_, nullptr, FALSE);
    }
}

void TComboBox::ShowInList(int index)
{
    // Scrolls no further than needed: with 8 rows from top_ 0, entry 10 moves top_ to 3.
    if (index < top_)
        ScrollTo(index);
    else if (index >= top_ + Rows())
        ScrollTo(index - Rows() + 1);
}

void TComboBox::UpdateScrollBar()
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range includes its end. 20 entries give 0 to 19, and with a page of 8 the thumb stops at
    // 12, the same limit as in ScrollTo.
    info.nMax = std::max(ShownCount() - 1, 0);
    info.nPage = static_cast<UINT>(Rows());
    info.nPos = top_;
    SetScrollInfo(list_, SB_VERT, &info, TRUE);
}

// Returns the entry at a height in the list, or -1 where there is none. With rows 13 high and top_
// at 5, a y of 30 lies in row 2, which is entry 7.
int TComboBox::EntryAt(int y) const
{
    if (y < 0)
        return -1;
    const int row = y / ItemHeight();
    if (row >= Rows() || top_ + row >= ShownCount())
        return -1;
    return top_ + row;
}

void TComboBox::PaintList()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(list_, &paint);
    RECT client{};
    GetClientRect(list_, &client);
    const int height = ItemHeight();
    const HGDIOBJ font = SelectObject(dc, FontHandle());
    // Draws only the rows that need it: an area from 30 to 50 with rows 13 high touches rows 2 and
    // 3.
    for (int row = std::max(static_cast<int>(paint.rcPaint.top), 0) / height; row * height < paint.rcPaint.bottom; ++row) {
        const RECT area{client.left, row * height, client.right, (row + 1) * height};
        const int index = top_ + row;
        if (row >= Rows() || index >= ShownCount()) {
            // Rows without an entry are filled here, because the answer to WM_ERASEBKGND clears
            // nothing.
            FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
            continue;
        }
        const bool highlighted = index == hot_;
        SetTextColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const std::wstring entry = EntryText(index);
        ExtTextOutW(dc, area.left + 1, area.top, ETO_OPAQUE | ETO_CLIPPED, &area, entry.data(), static_cast<UINT>(entry.size()), nullptr);
    }
    SelectObject(dc, font);
    EndPaint(list_, &paint);
}

void TComboBox::TrackScrollBar(std::intptr_t screenPoint)
{
    // The system's own tracking of its scroll bar, which takes the mouse for itself until
    // the button is let go; the list takes it back then.
    scrolling_ = true;
    // scrolling_ has to be set by now, or losing the capture here would close the list.
    ReleaseCapture();
    DefWindowProcW(list_, WM_NCLBUTTONDOWN, HTVSCROLL, screenPoint);
    scrolling_ = false;
    // The list may have been closed during the tracking, and a hidden one must not hold the mouse.
    if (dropped_)
        SetCapture(list_);
}

void TComboBox::ListMouse(unsigned message, std::intptr_t lParam)
{
    // The list holds the mouse while it is down: points are the list's, wherever they lie.
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client{};
    GetClientRect(list_, &client);
    const bool inside = PtInRect(&client, at) != FALSE;
    POINT screen = at;
    ClientToScreen(list_, &screen);
    const int row = inside ? EntryAt(static_cast<int>(at.y)) : -1;
    switch (message) {
    case WM_MOUSEMOVE:
        if (row >= 0 && row != hot_) {
            hot_ = row;
            InvalidateRect(list_, nullptr, FALSE);
        }
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        pressedOnBox_ = false;
        if (inside) {
            pressedInList_ = true;
            if (row >= 0 && row != hot_) {
                hot_ = row;
                InvalidateRect(list_, nullptr, FALSE);
            }
            return;
        }
        // Under the capture, a press on the list's own scroll bar arrives as a client message
        // outside the client area; the hit test tells it from a press elsewhere.
        if (SendMessageW(list_, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTVSCROLL) {
            TrackScrollBar(MAKELPARAM(screen.x, screen.y));
            return;
        }
        CloseUp(false);
        return;
    }
    case WM_LBUTTONUP: {
        // Choosing needs a press in the list or the one that opened it. Letting go over the box
        // after that press finds no row, so the list stays open.
        const bool choosing = pressedInList_ || pressedOnBox_;
        pressedInList_ = false;
        pressedOnBox_ = false;
        if (choosing && row >= 0) {
            hot_ = row;
            CloseUp(true);
        }
        return;
    }
    default:
        if (!inside)
            CloseUp(false);
        return;
    }
}

std::intptr_t TComboBox::ListMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case WM_PAINT:
        PaintList();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        // A click must not activate the popup, or the box would lose the focus and close the list.
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        ListMouse(message, lParam);
        return 0;
    case WM_MOUSEWHEEL:
        if (!(wParam & (MK_SHIFT | MK_CONTROL)))
            Wheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_CAPTURECHANGED:
        // When another window takes the mouse, presses outside no longer reach the list, so it
        // closes.
        if (dropped_ && !scrolling_ && reinterpret_cast<HWND>(lParam) != list_)
            CloseUp(false);
        return 0;
    case WM_VSCROLL: {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        GetScrollInfo(list_, SB_VERT, &info);
        int top = top_;
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            --top;
            break;
        case SB_LINEDOWN:
            ++top;
            break;
        case SB_PAGEUP:
            top -= Rows();
            break;
        case SB_PAGEDOWN:
            top += Rows();
            break;
        case SB_TOP:
            top = 0;
            break;
        case SB_BOTTOM:
            // One past the last entry is fine here, since ScrollTo clamps it: with 20 entries in 8
            // rows, 20 becomes 12.
            top = ShownCount();
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // Read from the scroll bar rather than from wParam, which carries only 16 bits of the
            // position.
            top = info.nTrackPos;
            break;
        default:
            break;
        }
        ScrollTo(top);
        return 0;
    }
    default:
        return DefWindowProcW(list_, message, wParam, lParam);
    }
}

} // namespace quarnet
