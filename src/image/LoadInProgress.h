#pragma once

#include "ImageState.h"

// Exposes the stream as ImageState.ImageStream for the length of one load or reload, and
// unsets it however that ends, so it never points at a closed stream.
class LoadInProgress {
public:
    explicit LoadInProgress(FileStream& stream) { ImageState.ImageStream = &stream; }
    ~LoadInProgress() { ImageState.ImageStream = nullptr; }
    LoadInProgress(const LoadInProgress&) = delete;
    LoadInProgress& operator=(const LoadInProgress&) = delete;
};
