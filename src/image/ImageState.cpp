#include "ImageState.h"

TImageState ImageState;
