/*
 * Keeps the entries' bytes and passes them on to the system's list in ranges: shown_ marks how far
 * that list has got, and Add or the outermost EndUpdate hands over the rest. Entries the list
 * refuses are cut off again, so both stay equally long. A typed key runs the change event only
 * when it moves the choice.
 */
#include "toolkit/ComboBox.h"

#include "toolkit/OutOfResources.h"
#include "toolkit/RunHandler.h"

namespace quarnet {

void TCustomComboBox::Add(std::string_view rawBytes)
{
    if (Count() >= MaxCount())
        throw EOutOfResources("Unable to insert a line");
    entries_.Append(rawBytes);
    if (updates_ == 0 && !ShowPending())
        throw EOutOfResources("Unable to insert a line");
}

void TCustomComboBox::EndUpdate()
{
    if (updates_ > 0 && --updates_ == 0)
        ShowPending();
}

bool TCustomComboBox::ShowPending() noexcept
{
    const int from = shown_;
    const int to = Count();
    if (from == to)
        return true;
    // Raised before the call, so ShownCount() already covers the new entries while ShowEntries
    // runs.
    shown_ = to;
    const int taken = ShowEntries(from, to);
    if (taken == to)
        return true;
    shown_ = taken;
    entries_.Truncate(taken);
    return false;
}

std::string TCustomComboBox::Item(int index) const
{
    return index >= 0 && index < Count() ? std::string(entries_.Entry(index)) : std::string();
}

void TCustomComboBox::ForgetEntries()
{
    entries_.Clear();
    shown_ = 0;
}

void TCustomComboBox::EntriesRemoved(int index, int count)
{
    entries_.Remove(index, count);
    shown_ -= count;
}

void TCustomComboBox::Changed()
{
    if (OnChange)
        RunHandler(OnChange);
}

void TCustomComboBox::UserBackspace()
{
    typed_.Forget();
    Changed();
}

void TCustomComboBox::UserTyped(const std::u16string& text, std::int64_t time)
{
    const int from = typed_.Type(text, time, ItemIndex());
    const std::u16string& prefix = typed_.Prefix();
    // With entry 2 chosen, a fresh "b" searches from 3; an "a" soon after searches "ba" from 2.
    const int found = TTypedPrefix<std::u16string>::FindFrom(shown_, from, [&](int index) { return StartsWith(index, prefix); });
    if (found >= 0 && found != ItemIndex()) {
        SetItemIndex(found);
        Changed();
    }
}

} // namespace quarnet
