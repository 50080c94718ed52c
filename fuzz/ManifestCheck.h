#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What pack reads from a folder it is given, and the check value search, over hostile input:
// - the input's bytes as manifest.json text, and a manifest made from them: its nesting
//   (up to eight levels) and every number taken from a table of values near each limit
//   (the 64-byte header, the walk's bound, 2^32, the 256 MiB cap, 2^53, 2^64, negatives,
//   1e400); ParseManifest must take it or refuse it with EEditError naming manifest.json,
//   and pack of a folder holding it (and empty block files) must refuse it with EEditError
//   or a file error, or build an image of at most the cap;
// - RecogniseCheckValue over the input with the walk's blocks: one answer per block, a
//   scheme only when it matches at least two valued blocks, and every block it says
//   matches holding that value.
// Runs in the working folder and leaves it as it found it.
void CheckManifests(const std::uint8_t* data, std::size_t size);
void CheckCheckValues(const std::uint8_t* data, std::size_t size, const std::string& imageFileName);
