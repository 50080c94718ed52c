#pragma once

#include <vector>

namespace quarnet {

class Output;
struct PlainStyle;
struct DiffEntry;
struct DiffSide;
struct DiffVerdict;

// What diff prints: for people, one entry per pair or one-sided block with a line per
// side, and as one JSON object for scripts. The verdict is the last line's, and JSON's
// "identical". The plain report takes its sizes and its width from style: fitted, digests are
// shortened to 12 hexadecimal digits and "…", and the changed header fields cut to the line.
void PutDiffPlain(Output& out, const DiffSide& a, const DiffSide& b, const std::vector<DiffEntry>& entries,
                  const quarnet::DiffVerdict& verdict, const PlainStyle& style);
void PutDiffJson(Output& out, const DiffSide& a, const DiffSide& b, const std::vector<DiffEntry>& entries,
                 const quarnet::DiffVerdict& verdict);

} // namespace quarnet
