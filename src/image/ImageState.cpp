#include "ImageState.h"

// The 2 MiB record is constant-initialised, so it is zero in the program image (.bss) from
// the start instead of zeroed page by page at start-up. Clang cannot evaluate libstdc++'s
// string constructor at compile time; its builds (the fuzz build) initialise it at start-up.
#if defined(__clang__)
TImageState ImageState;
#else
constinit TImageState ImageState;
#endif
