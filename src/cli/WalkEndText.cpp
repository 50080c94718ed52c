#include "WalkEndText.h"

#include "HexText.h"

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
        return "bound: the next position, " + Hex32Text(endPos) + ", is not below 0x1F0000 - 16";
    case WalkEnd::ZeroStep:
        return "zero-step: the header at " + Hex32Text(endPos) + " has span and length 0";
    case WalkEnd::Repeat:
        return "repeat: the chain came back to " + Hex32Text(endPos);
    }
    return "";
}
