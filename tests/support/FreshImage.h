#pragma once

#include "image/Image.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace quarnet;

// A test with an image of its own, new and all zero (nothing loaded), and a temporary folder
// as its working directory.
class FreshImage : public ::testing::Test {
protected:
    TempDir dir;
    WorkingDirectory here{dir.Path()};
    Image loaded;
};
