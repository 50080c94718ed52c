#pragma once

#include "FormatSamples.h"
#include "ImageBuilder.h"

#include <algorithm>
#include <string>
#include <vector>

struct Payload {
    std::string Name;
    FormatSamples::Bytes Data;
    std::size_t Padding = 0x400; // 0xFF bytes after the data, up to the block's span
};

// One block per payload, each followed by its padding: a span of exactly 64 + data + padding.
inline ImageBuilder PayloadImage(const std::vector<Payload>& payloads)
{
    std::vector<std::pair<std::string, std::uint32_t>> chain;
    std::size_t size = 0;
    for (const Payload& payload : payloads) {
        const auto span = static_cast<std::uint32_t>(64 + payload.Data.size() + payload.Padding);
        chain.emplace_back(payload.Name, span);
        size += span;
    }
    ImageBuilder image = ImageBuilder::Chain(chain, size);
    std::size_t at = 0;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        std::fill(image.Bytes().begin() + static_cast<std::ptrdiff_t>(at + 64),
                  image.Bytes().begin() + static_cast<std::ptrdiff_t>(at + chain[i].second), 0xFF);
        std::copy(payloads[i].Data.begin(), payloads[i].Data.end(), image.Bytes().begin() + static_cast<std::ptrdiff_t>(at + 64));
        at += chain[i].second;
    }
    return image;
}


// The same blocks in an image that edit commands can rebuild: a last block "rest", of
// 0xFF, takes the chain to 0x1F0000, the walk's bound, where the file ends.
inline ImageBuilder EditablePayloadImage(std::vector<Payload> payloads)
{
    std::size_t size = 0;
    for (const Payload& payload : payloads)
        size += 64 + payload.Data.size() + payload.Padding;
    payloads.push_back({"rest", {}, 0x1F0000 - size - 64});
    return PayloadImage(payloads);
}
