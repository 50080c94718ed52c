#pragma once

#include "edit/EditChain.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quarnet {

// How one block of an image built by pack or replace differs from the block it was made
// from: every byte of its header and payload is accounted for, so a block none of whose
// bytes changed is no change, and a block whose bytes 12-15 alone changed (a check value
// that covers the next header) is one.
struct BlockChange {
    EditBlock Before; // the header as recorded, at its old position
    EditBlock After;  // the header as built
    bool Payload = false; // the payload's bytes differ (within the shorter of the two)
    // The texts differ from texts that are not known (Before holds the new ones).
    bool TextsEdited = false;

    bool Moved() const { return Before.Pos != After.Pos; }
    bool Resized() const { return Before.Step() != After.Step(); }
    bool Texts() const;       // name, version or date
    bool CheckValue() const { return Before.Word12 != After.Word12; }
    // The block's bytes are those of the block it was made from, where it was.
    bool None() const;
    // Only bytes 12-15 differ.
    bool CheckValueOnly() const;
    // "moved", "resized", "span", "length", "payload", "name", "version", "date", "texts",
    // "word0", "check value", in this order: what differs.
    std::vector<std::string_view> Kinds() const;
};

} // namespace quarnet
