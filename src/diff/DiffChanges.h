#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

struct DiffBlock;

// How the two blocks of a pair differ: in their headers (sizes, texts, or other bytes of
// the 64) and in their payloads (the bytes after the header), told apart from one read of
// each extract. Extracts that differ over the same payload differ in their headers.
struct DiffChanges {
    bool Header = false;
    bool Payload = false;
    // "span", "length", "version", "date", "bytes 0-3", "check value" (bytes 12-15), or
    // "other bytes" when extracts with the same payload differ in none of those (bytes of a
    // text after its zero); empty when the headers are the same.
    std::vector<std::string_view> HeaderFields;
};

DiffChanges ChangesOf(const DiffBlock& a, const DiffBlock& b);

// "identical" or "different".
std::string_view SamenessName(bool differs);

} // namespace quarnet
