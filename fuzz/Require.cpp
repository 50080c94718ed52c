/*
 * Prints the broken rule to stderr, then aborts the process.
 */
#include "Require.h"

#include <cstdio>
#include <cstdlib>

void Fail(std::string_view what)
{
    // The precision limits the read, since a string_view need not end in a zero byte.
    std::fprintf(stderr, "\n*** invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}
