#pragma once

#include "platform/terminal/Terminal.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarnet {

// How plain output is shaped for the one who reads it. Sizes are decimal bytes, or, with
// --human, in powers of 1024 as `ls -h` writes them ("1.4M"); positions are hexadecimal
// either way. On a terminal, reports fit its width: the texts that can be long are cut with
// "…" and diff's digests are shortened as git shortens hashes. A pipe or a file gets every
// text whole, since a script reads it.
struct PlainStyle {
    bool Human = false;
    std::size_t Columns = 0; // the width to fit; 0: no limit (not a terminal)

    bool Fits() const { return Columns > 0; }

    // Standard output's style: its terminal's width, when it is a terminal.
    static PlainStyle ForStandardOutput(bool human);
};

// The width of the terminal the stream writes to, as ls takes it: what the terminal tells,
// else the COLUMNS variable, else 80. Only for a stream that is a terminal.
std::size_t TerminalWidth(StandardStream stream);

// A size as plain output shows it: "2097152 bytes", or "2.0M" (HumanSize) when human.
std::string SizeText(std::uint64_t bytes, bool human);
// A size in a column of sizes: "2097152", or "2.0M" when human.
std::string SizeNumber(std::uint64_t bytes, bool human);
// As `ls -h`: bytes below 1024 as they are ("70"), else in K, M, G, T, P or E (powers of
// 1024), rounded up, with one decimal below 10 ("1.4M", "66K", "2.0M").
std::string HumanSize(std::uint64_t bytes);

} // namespace quarnet
