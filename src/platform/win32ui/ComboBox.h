#pragma once

#include "platform/win32ui/WinControl.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

// A choose-only drop-down list (COMBOBOX, CBS_DROPDOWNLIST), unsorted, whose entries are raw
// bytes shown as ImageText, in the order added, up to 8 shown when dropped down.
//
// OnChange runs on every change of the chosen entry by the user (mouse, arrow keys, wheel, or
// typing the start of an entry, as the system's list looks it up), and on every Backspace
// while the list has the focus, even when the choice stays. The program's own changes (Add,
// Clear, SetItemIndex) never run it.
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TWinControl* parent);

    // Adds an entry at the end; the choice stays as it was. Raises EOutOfResources ("Unable
    // to insert a line") when the list takes no more.
    void Add(std::string_view rawBytes);
    void Clear();

    // Between BeginUpdate and EndUpdate the list is not redrawn; entries added show at the end.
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

protected:
    void Place() override;

private:
    std::vector<std::string> entries_;
    int updates_ = 0;
};

} // namespace quarnet
