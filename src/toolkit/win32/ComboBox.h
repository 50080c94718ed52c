#pragma once

#include "toolkit/win32/WinControl.h"
#include "toolkit/ComboBox.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quarnet {

// The Win32 side of TComboBox (toolkit/ComboBox.h: the contract and what both sides share).
//
// The closed box is the system's own drop-down list (COMBOBOX, CBS_DROPDOWNLIST), so that it
// looks and sizes as the system's lists do, but the system's list holds nothing: the box
// draws the chosen entry itself (owner-drawn), and the list it drops down is a window of its
// own that draws only the entries in view, straight from the shared entries. The system's
// list takes its entries one at a time and grows its storage a few at a time: under Wine,
// 2,031,575 of them took minutes, 37 s even without their texts; this one takes any number
// at once.
//
// Keys, as the system's lists take them: Up and Left choose the entry before, Down and Right
// the one after, Page Up and Page Down move by the 8 entries shown less one, Home and End go
// to the first and the last; with no entry chosen each of them but End chooses the first. F4,
// Alt+Down and Alt+Up drop the list down and close it; while it is down the keys go on from
// the highlighted entry, Enter closes it choosing that entry and Esc closes it as it was. The
// wheel chooses the entry before or after on the closed box and scrolls the list, 3 entries a
// notch, while it is down. The mouse: a click on the box drops the list down (and closes it),
// the entry under the mouse is highlighted, a click on an entry (or a press on the box let go
// on one) chooses it, the scroll bar scrolls, and a click anywhere else closes the list.
//
// To other programs (accessibility tools, tests) the box answers as a system list would:
// CB_GETCOUNT (the entries shown), CB_GETCURSEL, CB_GETDROPPEDSTATE, CB_SHOWDROPDOWN,
// CB_GETTOPINDEX, and its window text is the chosen entry's.
class TComboBox : public TWinControl, public TCustomComboBox {
public:
    using TUpdate = TCustomComboBox::TUpdate;

    explicit TComboBox(TWinControl* parent);
    ~TComboBox() override;

    void Clear() override;
    int ItemIndex() const override { return chosen_; }
    void SetItemIndex(int index) override;

    bool DroppedDown() const { return dropped_; }

    // A message to the box's window, before the system's box sees it; true when the control
    // took it, with result its answer.
    bool Take(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result);
    // The dropped-down list's window procedure.
    std::intptr_t ListMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    bool DrawItem(const void* item) override;

protected:
    void Place() override;
    int ShowEntries(int from, int to) noexcept override;
    bool StartsWith(int index, const std::u16string& prefix) const override;

private:
    std::wstring EntryText(int index) const;
    int ItemHeight() const;
    // The rows the dropped list has: the entries shown, at most 8 (8 when there are none).
    int Rows() const;

    // The entry a move key (VK_UP...) goes to, or -1.
    int MovedTo(std::uintptr_t key) const;
    // The user's choice: shown at once, and OnChange runs when it changed.
    void ChooseByUser(int index);

    void DropDown();
    // Closes the list; with take, the highlighted entry becomes the chosen one.
    void CloseUp(bool take);
    void ScrollTo(int top);
    void ShowInList(int index);
    void UpdateScrollBar();
    void PaintList();
    int EntryAt(int y) const;
    void ListMouse(unsigned message, std::intptr_t lParam);
    void TrackScrollBar(std::intptr_t screenPoint);
    void Wheel(int delta);

    int chosen_ = -1;
    HWND__* list_ = nullptr;
    bool dropped_ = false;
    int top_ = 0;  // the first entry in view
    int hot_ = -1; // the entry the list shows highlighted
    bool pressedInList_ = false;
    bool pressedOnBox_ = false; // the press that dropped the list down is still held
    bool scrolling_ = false;    // the system's scroll bar holds the mouse
};

} // namespace quarnet
