/*
 * Reads the signature, numbers and texts from the global ImageState's buffer as it stands at the
 * call.
 */
#include "ImageReaders.h"

#include "ImageState.h"

#include <algorithm>

bool HasSignature()
{
    const auto* at = ImageState.ImageBuffer.data() + ImageSignatureOffset;
    return std::equal(ImageSignature.begin(), ImageSignature.end(), at);
}

std::uint32_t ReadBE32(std::uint32_t pos)
{
    const auto* b = ImageState.ImageBuffer.data() + pos;
    // Bytes 00 00 01 40 give 0x140, which is 320.
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | std::uint32_t{b[3]};
}

Text16 ReadText16(std::uint32_t pos)
{
    return Text16::FromField(ImageState.ImageBuffer.data() + pos);
}
