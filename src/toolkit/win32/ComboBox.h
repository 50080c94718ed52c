#pragma once

#include "toolkit/win32/WinControl.h"
#include "toolkit/ComboBox.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quarnet {

// The Win32 side of TComboBox (toolkit/ComboBox.h: the contract and what both sides share):
// the system's drop-down list (COMBOBOX, CBS_DROPDOWNLIST), unsorted. Its entries reach it
// in storage made for them in one go: the system's list grows its storage a few entries at
// a time, which for half a million entries takes minutes. Down with no entry chosen chooses
// the first.
class TComboBox : public TWinControl, public TCustomComboBox {
public:
    using TUpdate = TCustomComboBox::TUpdate;

    explicit TComboBox(TWinControl* parent);

    void Clear() override;
    int ItemIndex() const override;
    void SetItemIndex(int index) override;

    void Notify(unsigned code) override;

    // A key message that reached the list's window (WM_KEYDOWN, WM_CHAR) before the system's
    // list sees it; true when the list took the key itself and the system's list must not.
    bool TakeKey(unsigned message, std::uintptr_t key, long time);
    // A key message the system's list has handled.
    void KeyHandled(unsigned message, std::uintptr_t key);

protected:
    void Place() override;
    int ShowEntries(int from, int to) noexcept override;
    bool StartsWith(int index, const std::u16string& prefix) const override;
};

} // namespace quarnet
