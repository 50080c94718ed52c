/*
 * Writes 3 MiB of generated bytes to a temporary file, lets a single ExtractReader summarise
 * several ranges of it, and compares each summary with sizes and digests worked out from the same
 * bytes in memory.
 */
#include "digest/ExtractReader.h"
#include "PayloadKinds.h"
#include "digest/Sha256.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace quarnet;

namespace {

// Hashes the half-open range [from, to); when it is empty, Update is skipped and the digest is
// that of no bytes.
Sha256::Digest DigestOf(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to)
{
    Sha256 hash;
    if (to > from)
        hash.Update(bytes.data() + from, to - from);
    return hash.Finish();
}

// One read gives the extract's digest and, from the same bytes, its payload's digest; in any order of blocks, overlapping, short or past the end of the file.
TEST(ExtractReaderTest, DigestsTheExtractAndItsPayloadInOneRead)
{
    const std::vector<std::uint8_t> bytes = PayloadKinds::Random(3 << 20, 9);
    TempDir dir;
    WriteFile(dir.File("i.bin"), bytes);
    struct Block {
        std::uint32_t pos, span;
    };
    const std::vector<Block> blocks = {
        {0, 0x20000}, {0x20000, 0x180000}, {0x100, 0x40}, {0x200, 0x30}, {0x10, 0}, {(3 << 20) - 100, 0x1000}, {0x5000, 0x41},
    };
    ExtractReader reader(dir.File("i.bin"));
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.pos);
        const std::size_t end = std::min<std::size_t>(bytes.size(), std::size_t{block.pos} + block.span);
        // The payload starts after a 64-byte header, clamped to the extract's end: span 0x30
        // leaves no payload, 0x41 leaves one byte, and the block 100 bytes before the file's end
        // leaves 36.
        const std::size_t headerEnd = std::min<std::size_t>(end, block.pos + 64);
        const ExtractSummary summary = reader.Summarise(block.pos, block.span);
        EXPECT_EQ(summary.Size, end - block.pos);
        EXPECT_EQ(summary.Digest, DigestOf(bytes, block.pos, end));
        EXPECT_EQ(summary.PayloadSize, end - headerEnd);
        EXPECT_EQ(summary.PayloadDigest, DigestOf(bytes, headerEnd, end));
    }
}

} // namespace
