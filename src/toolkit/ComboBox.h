#pragma once

#include "toolkit/ByteList.h"
#include "toolkit/TypedPrefix.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace quarnet {

// TComboBox: a choose-only drop-down list whose entries are raw bytes, shown as ImageText
// (every byte a character, control bytes as their pictures), in the order added, up to 8
// shown when dropped down. It holds half a million entries lightly: they live in one
// TByteList, and the control's size never depends on them.
//
// OnChange runs, as an event handler, on every change of the chosen entry by the user (mouse,
// arrow keys, wheel, or typing the start of an entry: TTypedPrefix), and on every Backspace
// while the list has the focus, even when the choice stays. The program's own changes (Add,
// Clear, SetItemIndex, and an update's end) never run it.
//
// TCustomComboBox is what both sides' TComboBox do the same: the entries, the update that
// holds them back, the limit of Add, the choice by typed keys and when OnChange runs. A side
// gives it the system's list (ShowEntries, ForgetEntries, ItemIndex, SetItemIndex,
// StartsWith) and tells it what the user did (UserChose, UserBackspace, UserTyped).
class TCustomComboBox {
public:
    static constexpr std::int64_t NewPrefixAfterMs = TTypedPrefix<std::u16string>::NewPrefixAfterMs;

    TCustomComboBox() = default;
    virtual ~TCustomComboBox() = default;
    TCustomComboBox(const TCustomComboBox&) = delete;
    TCustomComboBox& operator=(const TCustomComboBox&) = delete;

    // Adds an entry at the end; the choice stays as it was. Raises EOutOfResources ("Unable
    // to insert a line") when the list holds MaxCount() entries, or the system's list takes
    // no more.
    void Add(std::string_view rawBytes);
    // Takes out every entry; none is chosen.
    virtual void Clear() = 0;

    // Between BeginUpdate and EndUpdate (they nest), entries added are kept but reach the
    // system's list all at once when the outermost update ends, so adding many costs no
    // redrawing per entry. Count, Item and the limit of Add see every entry at once. Should
    // the system's list take no more, the entries it did not take are dropped.
    void BeginUpdate() { ++updates_; }
    void EndUpdate();

    // Holds an update open for its lifetime; the entries added so far are shown when it ends,
    // also when an error ends the adding early.
    class TUpdate {
    public:
        explicit TUpdate(TCustomComboBox& list)
            : list_(list)
        {
            list_.BeginUpdate();
        }
        ~TUpdate() { list_.EndUpdate(); }
        TUpdate(const TUpdate&) = delete;
        TUpdate& operator=(const TUpdate&) = delete;

    private:
        TCustomComboBox& list_;
    };

    int Count() const { return entries_.Count(); }
    // An entry's bytes, or empty for an index outside the entries.
    std::string Item(int index) const;

    // The chosen entry's position, or -1 when none is chosen.
    virtual int ItemIndex() const = 0;
    // Chooses an entry (-1 or an index outside the entries: none), without running OnChange.
    virtual void SetItemIndex(int index) = 0;

    // The chosen entry's bytes, or empty when none is chosen.
    std::string Text() const { return Item(ItemIndex()); }

    // The change event.
    std::function<void()> OnChange;

    // The entries the system's list has been given, the first ShownCount() of them.
    int ShownCount() const { return shown_; }
    std::string_view Entry(int index) const { return entries_.Entry(index); }

protected:
    // The most entries the list takes.
    virtual int MaxCount() const { return std::numeric_limits<int>::max(); }
    // Hands the entries [from, to) to the system's list, keeping its choice; returns where
    // the entries it took end (to when it took all).
    virtual int ShowEntries(int from, int to) noexcept = 0;
    // Whether the entry, as shown, starts with prefix without regard to case.
    virtual bool StartsWith(int index, const std::u16string& prefix) const = 0;
    // Runs OnChange as an event handler.
    virtual void Changed();

    // For a side's Clear, once the system's list is empty.
    void ForgetEntries();
    // For a side whose system's list took out entries of its own.
    void EntriesRemoved(int index, int count);

    // What the user did, as the side's keys and mouse tell it.
    void UserChose() { Changed(); }
    void UserBackspace();
    // Text typed at time (milliseconds, as the window system stamps its keys).
    void UserTyped(const std::u16string& text, std::int64_t time);

private:
    bool ShowPending() noexcept;

    TByteList entries_;
    int shown_ = 0;
    int updates_ = 0;
    TTypedPrefix<std::u16string> typed_;
};

} // namespace quarnet
