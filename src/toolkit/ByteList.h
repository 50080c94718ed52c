#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

// Entries of raw bytes in the order added. All entries share one byte store with one end
// offset each, so half a million names of up to 16 bytes take a few megabytes.
class TByteList {
public:
    int Count() const { return static_cast<int>(ends_.size()); }
    std::string_view Entry(int index) const;

    void Append(std::string_view bytes);
    // Keeps the first count entries.
    void Truncate(int count);
    // Takes out count entries from index on.
    void Remove(int index, int count);
    // Forgets every entry and gives its storage back.
    void Clear();

private:
    std::size_t Begin(int index) const;

    std::string bytes_;
    std::vector<std::size_t> ends_;
};

} // namespace quarnet
