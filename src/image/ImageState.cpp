#include "ImageState.h"

// constinit: the 2 MiB record is zero in the program image (.bss) from the start; without it
// the compiler zeroes it at start-up, touching every page before anything is loaded.
constinit TImageState ImageState;
