#pragma once

#include "ImageState.h"
#include "TempDir.h"

#include <gtest/gtest.h>

// Puts ImageState back to its start-up state (all zero, nothing loaded) around each test,
// and gives the test a temporary folder as its working directory.
class FreshImageState : public ::testing::Test {
protected:
    FreshImageState() { Reset(); }
    ~FreshImageState() override { Reset(); }

    static void Reset()
    {
        ImageState.ImageBuffer.fill(0);
        ImageState.FrontZeroFrom = ImageLoadSize;
        ImageState.ScanLimit = 0;
        ImageState.BlockPos = 0;
        ImageState.BlockSpan = 0;
        ImageState.BlockLength = 0;
        ImageState.CurrentText.clear();
    }

    TempDir dir;
    WorkingDirectory here{dir.Path()};
};
