// The texts that tell how a walk ended, for every report and picture: apart from the walk,
// so that the drawing module takes them without the walk's file machinery.
#include "image/WalkChain.h"

#include <cstdio>

namespace quarnet {

namespace {

std::string PositionText(std::uint32_t pos)
{
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", pos);
    return text;
}

} // namespace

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
        return "bound: the next position, " + PositionText(endPos) + ", is not below 0x1F0000 - 16";
    case WalkEnd::ZeroStep:
        return "zero-step: the header at " + PositionText(endPos) + " has span and length 0";
    case WalkEnd::Repeat:
        return "repeat: the chain came back to " + PositionText(endPos);
    }
    return "";
}

std::string WalkEndMark(WalkEnd end, std::uint32_t endPos)
{
    switch (end) {
    case WalkEnd::Bound:
        return "walk ends: next header " + PositionText(endPos) + " is past the bound";
    case WalkEnd::ZeroStep:
        return "walk ends: step 0 at " + PositionText(endPos);
    case WalkEnd::Repeat:
        return "walk ends: back to " + PositionText(endPos);
    }
    return "";
}

} // namespace quarnet
