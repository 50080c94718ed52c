#pragma once

#include "ExpectedChain.h"
#include "LoadedImage.h"

#include <string>

// Analyses the payloads of every block the chain visits, as `quarnet-cli info --content`
// does, and checks each measure against the payload's bytes counted here the plain way.
void CheckContent(const LoadedImage& image, const ExpectedChain& chain, const std::string& imageFileName);
