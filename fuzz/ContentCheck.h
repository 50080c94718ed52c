#pragma once

#include "ExpectedChain.h"
#include "LoadedImage.h"

#include <string>

using namespace quarnet;

// Analyses the payloads of every block the chain visits, as `quarnet-cli info --content`
// does, and checks each measure against the payload's bytes counted here the plain way.
void CheckContent(const LoadedImage& image, const ExpectedChain& chain, const std::string& imageFileName);

// Profiles the entropy of a front of the file, as the map does, and checks that it read that
// front and no more, and each window's value against its bytes.
void CheckEntropyProfile(const LoadedImage& image, const std::string& imageFileName);
