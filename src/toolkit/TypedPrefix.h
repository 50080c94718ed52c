#pragma once

#include <algorithm>
#include <cstdint>

namespace quarnet {

// How typing in a choose-only list chooses an entry, the same on every platform. The keys
// typed make a prefix, matched against the entries without regard to case. A key 500 ms or
// more after the one before (or stamped earlier than it: the clock went round) starts a new
// prefix, and so does a key after Forget (Backspace). A new prefix is looked for from the
// entry after the chosen one, so that pressing one key again steps through the entries it
// starts; a longer prefix is looked for from the chosen entry on, which may still match. The
// search goes round past the last entry to the first.
//
// TString is the platform's text (QString, std::wstring): what a key types and the prefix.
template <typename TString>
class TTypedPrefix {
public:
    static constexpr std::int64_t NewPrefixAfterMs = 500;

    // Takes the text of a key typed at time (milliseconds, as the window system stamps its
    // keys) while the entry chosen is chosen (-1 for none). Returns the entry the search for
    // Prefix() starts at (FindFrom).
    int Type(const TString& typed, std::int64_t time, int chosen)
    {
        const bool fresh = !typing_ || time < lastKey_ || time - lastKey_ >= NewPrefixAfterMs;
        typing_ = true;
        lastKey_ = time;
        prefix_ = fresh ? typed : prefix_ + typed;
        return fresh ? chosen + 1 : std::max(chosen, 0);
    }

    // The next key starts a new prefix.
    void Forget() { typing_ = false; }

    const TString& Prefix() const { return prefix_; }

    // The first of count entries, from entry from on and round to the start, for which
    // matches(index) holds; -1 when none does. A from outside the entries starts at the first.
    template <typename Matches>
    static int FindFrom(int count, int from, Matches matches)
    {
        if (count <= 0)
            return -1;
        from = from < 0 || from >= count ? 0 : from;
        for (int step = 0; step < count; ++step) {
            const int index = from + step < count ? from + step : from + step - count;
            if (matches(index))
                return index;
        }
        return -1;
    }

private:
    TString prefix_;
    std::int64_t lastKey_ = 0;
    bool typing_ = false;
};

} // namespace quarnet
