/*
 * Feeds fuzz input to the manifest parser, the folder packer and the check value search, and ends
 * the process through Require when a result breaks a rule. The raw bytes are first parsed as text;
 * the same bytes then pick the numbers of a made manifest, which is parsed and also packed from a
 * real folder. That folder has a fixed relative name, so the working directory must be writable
 * and must not hold it already. A refusal by EEditError is a good outcome throughout the manifest
 * checks.
 */
#include "ManifestCheck.h"

#include "Require.h"
#include "edit/CheckValue.h"
#include "edit/EditChain.h"
#include "edit/EditError.h"
#include "edit/Manifest.h"
#include "edit/Pack.h"
#include "image/Image.h"
#include "image/ImageLayout.h"
#include "image/WalkChain.h"
#include "platform/error/PlatformError.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace quarnet;

namespace {

constexpr const char* Folder = "manifest-parts";
constexpr const char* Packed = "manifest-packed.bin";

// Numbers at and around every limit a manifest's numbers meet.
const char* const Numbers[] = {
    "0", "1", "63", "64", "65", "4096", "2031599", "2031600", "2031601", "2031616", "2097152",
    "268435455", "268435456", "268435457", "4026531840", "4294967295", "4294967296",
    "9007199254740993", "18446744073709551615", "18446744073709551616", "-1", "1.5", "1e400", "\"12\"",
};

// The next byte of the input, 0 once it is used up.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // Giving 0 past the end lets a manifest be completed from any input: an empty one yields depth
    // 0, one block and the table's first entry for each number.
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    // The entry goes into the text as it stands, so the quoted 12 arrives as a JSON string where a
    // number is expected. With 24 entries, a byte of 25 picks index 1.
    const char* Number() { return Numbers[Next() % (sizeof Numbers / sizeof Numbers[0])]; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A manifest of one to three blocks whose numbers come from the table, one value of it
// nested as deep as the input says.
std::string MadeManifest(Bytes& bytes)
{
    const std::string digest(64, '0');
    // Depth runs from 0 to 8 and the block count from 1 to 3: bytes 11 and 11 give two nested
    // arrays and three blocks.
    const unsigned depth = bytes.Next() % 9;
    const unsigned blocks = 1 + bytes.Next() % 3;
    std::string text = "{\"format\": \"quarnet-unpack 1\", \"size\": " + std::string(bytes.Number()) + ", \"sha256\": \"" +
                       digest + "\", \"check_value\": null, \"blocks\": [";
    for (unsigned i = 0; i < blocks; ++i) {
        text += i == 0 ? "{" : ", {";
        // Numbering starts at 1 so that the names match the files 1.bin to 3.bin that Pack
        // creates.
        text += "\"number\": " + std::to_string(i + 1) + ", \"file\": \"" + std::to_string(i + 1) +
                ".bin\", \"position\": " + bytes.Number() + ", \"span\": " + bytes.Number() + ", \"length\": " +
                bytes.Number() + ", \"name\": \"b\", \"version\": \"\", \"date\": \"" + (i == 0 ? "SMT" : "") +
                "\", \"word0\": \"00000000\", \"word12\": \"00000000\", \"padding\": \"0xFF\", \"sha256\": \"" + digest +
                "\", \"check_value_matches\": false}";
    }
    // Depth 2 writes [[]] as the extra value. Depth 0 would leave the key with no value and break
    // the JSON, so a plain 0 stands there instead.
    text += "], \"tail\": {\"file\": \"tail.bin\", \"position\": " + std::string(bytes.Number()) +
            ", \"size\": " + bytes.Number() + ", \"sha256\": \"" + digest + "\", \"extra\": " +
            std::string(depth, '[') + std::string(depth, ']') + (depth == 0 ? "0" : "") + "}}";
    return text;
}

void Put(const std::string& name, std::string_view bytes)
{
    const int handle = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Require(handle >= 0, "cannot write a file of the manifest's folder");
    // One write must take all the bytes; a short write counts as a failure. Empty content skips
    // the call, leaving a file of size zero.
    Require(bytes.empty() || ::write(handle, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
            "cannot write a file of the manifest's folder");
    ::close(handle);
}

void Parse(std::string_view text)
{
    // Only EEditError counts as a refusal here; an exception of another type leaves this function.
    try {
        const Manifest manifest = ParseManifest(text);
        Require(!manifest.Blocks.empty(), "a manifest read back holds no block");
        Require(manifest.Size <= MaxEditImageSize && manifest.TailSize <= MaxEditImageSize,
                "a manifest read back holds a size past the cap");
    } catch (const EEditError& error) {
        Require(error.Message().starts_with("manifest.json: "), "a manifest's refusal does not name manifest.json");
    }
}

// Pack of a folder holding the manifest and an empty file for each name it may give.
void Pack(const std::string& text)
{
    // mkdir fails when the folder exists, so a folder left over from an earlier call ends the
    // process instead of mixing into this one.
    Require(::mkdir(Folder, 0700) == 0, "cannot make the manifest's folder");
    const std::string folder = std::string(Folder) + "/";
    const char* const files[] = {"manifest.json", "1.bin", "2.bin", "3.bin", "tail.bin"};
    Put(folder + files[0], text);
    // Starts at 1 because the manifest itself is already written. All three block files are made
    // even when the manifest lists fewer.
    for (std::size_t i = 1; i < sizeof files / sizeof files[0]; ++i)
        Put(folder + files[i], {});
    try {
        const PackReport report = PackFolder(Folder, Packed);
        Require(report.Size <= MaxEditImageSize, "pack wrote an image past the cap");
        Require(::unlink(Packed) == 0, "cannot remove the packed image");
    } catch (const EEditError&) {
    } catch (const EPlatformError&) {
    }
    struct stat info {};
    // After a refusal the packed file may or may not exist. Absence, as after the unlink above,
    // passes; otherwise the file is removed so that the next call starts without it.
    Require(::lstat(Packed, &info) != 0 || ::unlink(Packed) == 0, "cannot remove the packed image");
    for (const char* name : files)
        Require(::unlink((folder + name).c_str()) == 0, "cannot remove a file of the manifest's folder");
    Require(::rmdir(Folder) == 0, "cannot remove the manifest's folder");
}

} // namespace

void CheckManifests(const std::uint8_t* data, std::size_t size)
{
    Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    Bytes bytes(data, size);
    const std::string made = MadeManifest(bytes);
    Parse(made);
    Pack(made);
}

void CheckCheckValues(const std::uint8_t* data, std::size_t size, const std::string& imageFileName)
{
    Image image;
    image.LoadImage(imageFileName);
    std::vector<CheckedBlock> blocks;
    // The blocks are kept in walk order, and the answers in Matches and NotChecked are read below
    // by the same index.
    WalkChain(image, Reload::None(), [&](const BlockHeader& header) {
        blocks.push_back({header.Pos, header.Step(), header.Length});
    });
    const std::span<const std::uint8_t> bytes(data, size);
    const CheckRecognition check = RecogniseCheckValue(bytes, blocks);
    // Must come before the loop, which indexes both lists by block number.
    Require(check.Matches.size() == blocks.size() && check.NotChecked.size() == blocks.size(),
            "the check value search does not answer for every block");
    std::size_t valuedMatches = 0;
    std::size_t spot = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Require(!(check.Matches[i] && check.NotChecked[i]), "a block both matches and was not checked");
        if (!check.Matches[i])
            continue;
        Require(check.Scheme.has_value(), "a block matches with no scheme");
        // A block is valued when its whole header lies inside the input and the word at offset 12
        // is not zero. The sum is 64 bits wide so that a Pos near 2^32 cannot wrap, and the word
        // is read only once the bound holds: with size 100 and a 64-byte header, Pos 36 passes and
        // Pos 37 does not.
        const bool valued = std::uint64_t{blocks[i].Pos} + HeaderSize <= size && BigEndian32(data + blocks[i].Pos + 12) != 0;
        valuedMatches += valued ? 1U : 0U;
        // A few are computed again here, apart from the search's budget.
        if (spot++ < 8)
            Require(CheckValueMatches(bytes, blocks[i], *check.Scheme), "a block said to match does not hold the value");
    }
    // Matches on a zero word, or on a header cut off by the input's end, do not count towards the
    // two.
    Require(!check.Scheme || valuedMatches >= 2, "a scheme recognised on fewer than two valued blocks");
}
