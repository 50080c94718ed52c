#pragma once

#include "toolkit/win32/WinControl.h"
#include "toolkit/TypedPrefix.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

// A choose-only drop-down list (COMBOBOX, CBS_DROPDOWNLIST), unsorted, whose entries are raw
// bytes shown as ImageText, in the order added, up to 8 shown when dropped down.
//
// OnChange runs on every change of the chosen entry by the user (mouse, arrow keys, wheel, or
// typing the start of an entry: the typed prefix matches without regard to case, and a key
// 500 ms or more after the one before starts a new prefix, TTypedPrefix), and on every
// Backspace while the list has the focus, even when the choice stays. Down with no entry
// chosen chooses the first. The program's own changes (Add, Clear, SetItemIndex) never run it.
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TWinControl* parent);

    // Adds an entry at the end; the choice stays as it was. Raises EOutOfResources ("Unable
    // to insert a line") when the list holds MaxCount entries, or the system's list takes
    // no more.
    void Add(std::string_view rawBytes);
    void Clear();
    static constexpr int MaxCount = std::numeric_limits<int>::max();

    // Between BeginUpdate and EndUpdate, entries added are kept but reach the system's list
    // all at once when the update ends, in storage made for them in one go: the system's list
    // grows its storage a few entries at a time, which for half a million entries takes
    // minutes. Count, Item and the limit of Add see every entry at once. Should the system's
    // list take no more, the entries it did not take are dropped.
    void BeginUpdate();
    void EndUpdate();

    // Holds an update open for its lifetime, also when an error ends the adding early.
    class TUpdate {
    public:
        explicit TUpdate(TComboBox& list)
            : list_(list)
        {
            list_.BeginUpdate();
        }
        ~TUpdate() { list_.EndUpdate(); }
        TUpdate(const TUpdate&) = delete;
        TUpdate& operator=(const TUpdate&) = delete;

    private:
        TComboBox& list_;
    };

    int Count() const { return static_cast<int>(entries_.size()); }
    std::string Item(int index) const;

    // The chosen entry's position, or -1 when none is chosen.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // The chosen entry's bytes, or empty when none is chosen.
    std::string Text() const;

    // The change event, run as an event handler.
    std::function<void()> OnChange;
    void Notify(unsigned code) override;
    void Change();

    // A key message that reached the list's window (WM_KEYDOWN, WM_CHAR) before the system's
    // list sees it; true when the list took the key itself and the system's list must not.
    bool TakeKey(unsigned message, std::uintptr_t key, long time);

protected:
    void Place() override;

private:
    // Typed text: chooses the entry that starts with the prefix typed so far.
    void ChooseByPrefix(const std::wstring& typed, long time);
    bool StartsWith(int index, const std::wstring& prefix) const;

    // Hands the entries from shown_ on to the system's list; false when it took not all.
    bool ShowPending() noexcept;

    std::vector<std::string> entries_;
    std::size_t shown_ = 0;
    int updates_ = 0;
    TTypedPrefix<std::wstring> typed_;
};

} // namespace quarnet
