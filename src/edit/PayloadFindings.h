#pragma once

#include "edit/Verify.h"
#include "image/ImageLayout.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quarnet {

// verify's payload lines: each block whose payload is of a format with checks of its own
// (CheckPayload) gets one "payload" finding, holding or failing. Bounded as info --content
// is (ContentOptions: so many distinct payloads, so much time in all); the payloads past the
// bound get one note that says how many were not checked. `image` is the whole file.
void AddPayloadFindings(VerifyReport& report, std::span<const std::uint8_t> image, const std::vector<BlockHeader>& headers);

} // namespace quarnet
