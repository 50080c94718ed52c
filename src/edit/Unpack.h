#pragma once

#include "edit/Manifest.h"
#include "image/WorkProgress.h"

#include <string>

namespace quarnet {

// Takes the image apart into folder (created when missing; refused when it is not empty):
// one file per block, NN-NAME.bin (NN.bin for a name that cannot be a file name), holding
// its payload; tail.bin, the file after the chain's end; and manifest.json. The whole image
// is read and its chain checked before anything is written: a chain that is not a run of
// adjacent blocks ending at the bound is refused (EEditError), naming the first block that
// breaks it. Tells progress the files written. Returns the manifest written.
Manifest UnpackImage(const std::string& imageFileName, const std::string& folder, WorkProgress& progress = NoProgress());

} // namespace quarnet
