#pragma once

#include <string_view>

// Ends the process with the broken invariant's description, so libFuzzer records the input
// that broke it as a crash.
[[noreturn]] void Fail(std::string_view what);

inline void Require(bool holds, std::string_view what)
{
    if (!holds)
        Fail(what);
}
