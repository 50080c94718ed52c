/*
 * Prefaults only the front that a load can fill, leaving out the buffer's last 64 KiB.
 */
#include "PrefaultImageBuffer.h"

#include "ImageState.h"
#include "PrefaultPages.h"

void PrefaultImageBuffer()
{
    PrefaultPages(ImageState.ImageBuffer.data(), ImageLoadSize);
}
