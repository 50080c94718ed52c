/*
 * Entries lie end to end in one string, with the offset where each ends kept beside it, so an
 * entry starts where the one before it ends. Appending and truncating touch only the tail;
 * removing from the middle also moves the later offsets.
 */
#include "toolkit/ByteList.h"

namespace quarnet {

std::size_t TByteList::Begin(int index) const
{
    return index == 0 ? 0 : ends_[static_cast<std::size_t>(index) - 1];
}

std::string_view TByteList::Entry(int index) const
{
    const std::size_t begin = Begin(index);
    return std::string_view(bytes_).substr(begin, ends_[static_cast<std::size_t>(index)] - begin);
}

void TByteList::Append(std::string_view bytes)
{
    bytes_.append(bytes);
    ends_.push_back(bytes_.size());
}

void TByteList::Truncate(int count)
{
    if (count >= Count())
        return;
    bytes_.resize(Begin(count));
    ends_.resize(static_cast<std::size_t>(count));
}

void TByteList::Remove(int index, int count)
{
    const std::size_t begin = Begin(index);
    const std::size_t removed = ends_[static_cast<std::size_t>(index + count) - 1] - begin;
    bytes_.erase(begin, removed);
    const auto first = ends_.begin() + index;
    ends_.erase(first, first + count);
    // With ends 3, 5, 9, removing entry 1 erases 2 bytes and leaves ends 3, 7.
    for (auto end = ends_.begin() + index; end != ends_.end(); ++end)
        *end -= removed;
}

void TByteList::Clear()
{
    bytes_.clear();
    bytes_.shrink_to_fit();
    ends_.clear();
    ends_.shrink_to_fit();
}

} // namespace quarnet
