#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// verify and verify --fix (src/edit) over the input: verify tells, never raises; --fix
// either refuses, with EEditError and writing nothing, or writes a copy whose walk, chain
// and check values verify. Leaves the working folder as it found it.
void CheckVerifyAndFix(const std::uint8_t* data, std::size_t size, const std::string& imageFileName);
