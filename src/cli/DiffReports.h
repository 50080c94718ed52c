#pragma once

#include <vector>

namespace quarnet {

class Output;
struct DiffEntry;
struct DiffSide;

// What diff prints: for people, one entry per pair or one-sided block with a line per
// side, and as one JSON object for scripts.
void PutDiffPlain(Output& out, const DiffSide& a, const DiffSide& b, const std::vector<DiffEntry>& entries);
void PutDiffJson(Output& out, const DiffSide& a, const DiffSide& b, const std::vector<DiffEntry>& entries);

} // namespace quarnet
