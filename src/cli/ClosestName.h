#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

// The candidate a mistyped word most likely meant, for "did you mean ...?": the one at the
// smallest edit distance (insertions, deletions, substitutions and swaps of neighbours,
// ASCII letters compared without case, so "LOGO" means "logo"), when that distance is at
// most a third of the word's length (at least 1). None when no candidate is that close, or
// the word is one of them; of equally close ones, the first.
std::optional<std::string> ClosestName(std::string_view word, const std::vector<std::string>& candidates);

} // namespace quarnet
