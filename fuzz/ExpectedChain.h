#pragma once

#include "LoadedImage.h"
#include "image/WalkChain.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace quarnet;

struct ExpectedVisit {
    std::uint32_t Pos;
    std::string Name;
    std::uint32_t Span;
    std::uint32_t Length;
};

// The headers a walk over the image must visit, in order, and how it must end: the walk's
// rules written the plain way, apart from the model.
struct ExpectedChain {
    std::vector<ExpectedVisit> Visits;
    WalkEnd End = WalkEnd::Bound;
};

ExpectedChain WalkExpected(const LoadedImage& image);
