#pragma once

#include "ExpectedChain.h"
#include "LoadedImage.h"

// Finds where the data ends by its format (src/formats) in the whole input and in the
// payload of every block the chain visits, each given as a span of exactly its bytes (so a
// read past it is caught by ASan), and checks that the end never lies beyond the bytes and
// that a truncated format ends at them; that the strict stream headers, the encoders'
// parameter reading (a stream of nothing encoded with what was read reads back the same)
// and verify's payload check agree with the format found.
void CheckFormatEnds(const LoadedImage& image, const ExpectedChain& chain);
