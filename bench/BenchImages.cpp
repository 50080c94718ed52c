#include "BenchImages.h"
