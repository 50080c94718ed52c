/*
 * Picks fixed text for the way a chain walk ended: a short name, or a sentence giving the position
 * in hexadecimal.
 */
#include "cli/WalkEndText.h"

#include "cli/HexText.h"

namespace quarnet {

std::string_view WalkEndName(WalkEnd end)
{
    switch (end) {
    case WalkEnd::Bound:
        return "bound";
    case WalkEnd::ZeroStep:
        return "zero-step";
    case WalkEnd::Repeat:
        return "repeat";
    }
    return "";
}

std::string WalkEndDescription(WalkEnd end, std::uint32_t endPos)
{
    switch (end) {
    case WalkEnd::Bound:
        // 0x1F0000 - 16 is 0x1EFFF0: a next position of 0x1EFFF0 already counts as out of bounds,
        // 0x1EFFEF does not.
        return fmt::format("bound: the next position, {}, is not below 0x1F0000 - 16", Hex32{endPos});
    case WalkEnd::ZeroStep:
        return fmt::format("zero-step: the header at {} has span and length 0", Hex32{endPos});
    case WalkEnd::Repeat:
        return fmt::format("repeat: the chain came back to {}", Hex32{endPos});
    }
    return "";
}

} // namespace quarnet
