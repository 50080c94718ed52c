#pragma once

#include "ExpectedChain.h"
#include "LoadedImage.h"

#include <string>

// unpack then pack (src/edit), in the working folder: unpack either refuses, with EEditError
// and before it writes anything, or pack gives back the image byte for byte and says so.
// Run over the input's own file, and, when the chain steps over the bound in adjacent blocks
// of at least a header each, over the input stretched with zeros to the chain's end (at most
// 4 MiB), since no small file holds a whole chain: that one unpack must take. Leaves the
// working folder as it found it.
void CheckUnpackPack(const LoadedImage& image, const ExpectedChain& chain, const std::string& imageFileName);
