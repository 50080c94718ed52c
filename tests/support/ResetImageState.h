#pragma once

#include "ImageState.h"

// Puts ImageState back to its start-up state: all zero, nothing loaded.
inline void ResetImageState()
{
    ImageState.ImageBuffer.fill(0);
    ImageState.FrontZeroFrom = ImageLoadSize;
    ImageState.ScanLimit = 0;
    ImageState.BlockPos = 0;
    ImageState.BlockSpan = 0;
    ImageState.BlockLength = 0;
    ImageState.CurrentText.clear();
}
