#pragma once

#include "ResetImageState.h"
#include "TempDir.h"

#include <gtest/gtest.h>

// Puts ImageState back to its start-up state (all zero, nothing loaded) around each test,
// and gives the test a temporary folder as its working directory.
class FreshImageState : public ::testing::Test {
protected:
    FreshImageState() { Reset(); }
    ~FreshImageState() override { Reset(); }

    static void Reset() { ResetImageState(); }

    TempDir dir;
    WorkingDirectory here{dir.Path()};
};
