#pragma once

#include <vector>

namespace quarnet {

class Output;
struct DiffEntry;
struct DiffSide;
struct DiffVerdict;

// What diff prints: for people, one entry per pair or one-sided block with a line per
// side, and as one JSON object for scripts. The verdict is the last line's, and JSON's
// "identical".
void PutDiffPlain(Output& out, const DiffSide& a, const DiffSide& b, const std::vector<DiffEntry>& entries,
                  const quarnet::DiffVerdict& verdict);
void PutDiffJson(Output& out, const DiffSide& a, const DiffSide& b, const std::vector<DiffEntry>& entries,
                 const quarnet::DiffVerdict& verdict);

} // namespace quarnet
