/*
 * Checks Sha256 through its Update, Finish and Hex calls against a table of known digests. The
 * table's inputs are hashed whole first, then the shorter ones again in pieces of several sizes,
 * so buffering across Update calls is tested against the same expected values. Separate tests
 * cover empty updates and reuse of one object after Finish.
 */
#include "digest/Sha256.h"

#include <gtest/gtest.h>

#include <string>

using namespace quarnet;

namespace {

std::string HashOf(const std::string& bytes)
{
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return Sha256::Hex(hash.Finish());
}

// Digest is lowercase hex and is compared as text with the output of Hex, so the letters' case
// matters.
struct Vector {
    std::string Input;
    const char* Digest;
};

// FIPS 180-4 examples, and lengths around the padding's edges (55 bytes fit one block,
// 56 need a second; 119 and 120 likewise for two).
const Vector Vectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
    {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
    {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
    {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, MatchesTheStandardVectors)
{
    // The message gives only the length, since one input is a million bytes long.
    for (const Vector& vector : Vectors)
        EXPECT_EQ(HashOf(vector.Input), vector.Digest) << "input of " << vector.Input.size() << " bytes";
}

// A null pointer with length 0 must leave the state alone, both before any data and after it.
TEST(Sha256, TakesNothingFromAnEmptyPiece)
{
    Sha256 hash;
    hash.Update(nullptr, 0);
    hash.Update("abc", 3);
    hash.Update(nullptr, 0);
    EXPECT_EQ(Sha256::Hex(hash.Finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// One object serves every block of a diff in turn.
TEST(Sha256, StartsAfreshAfterFinishing)
{
    Sha256 hash;
    hash.Update("abc", 3);
    EXPECT_EQ(Sha256::Hex(hash.Finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // No Update came in between, so this is the digest of the empty input, not of "abc" again.
    EXPECT_EQ(Sha256::Hex(hash.Finish()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Sha256, GivesTheSameDigestWhateverPiecesTheBytesComeIn)
{
    for (const Vector& vector : Vectors) {
        // At one byte a piece the longest input would take a million Update calls; the others have
        // at most 120 bytes.
        if (vector.Input.size() > 1000)
            continue;
        // Sizes on both sides of the 64-byte block: with 65, the 120-byte input arrives as 65
        // bytes, then 55.
        for (const std::size_t pieceSize : {1U, 3U, 55U, 63U, 64U, 65U}) {
            Sha256 hash;
            // The last piece is cut to what is left, and the empty input makes no Update call.
            for (std::size_t at = 0; at < vector.Input.size(); at += pieceSize)
                hash.Update(vector.Input.data() + at, std::min(pieceSize, vector.Input.size() - at));
            EXPECT_EQ(Sha256::Hex(hash.Finish()), vector.Digest)
                << vector.Input.size() << " bytes in pieces of " << pieceSize;
        }
    }
}

} // namespace
