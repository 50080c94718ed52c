/*
 * Unpacks an image into a parts folder, packs that folder again and compares the result with the
 * original bytes. CheckUnpackPack works out from the expected chain whether unpack has to accept
 * the image, and RoundTrip judges a refusal by that answer. A chain that ends past the file gets a
 * second pass over a copy extended with zeros. The passes share fixed file names, so each one must
 * remove what it made before the next begins.
 */
#include "RoundTripCheck.h"

#include "Require.h"
#include "edit/EditError.h"
#include "edit/Pack.h"
#include "edit/Unpack.h"
#include "image/ImageLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace quarnet;

namespace {

constexpr const char* PartsFolder = "parts";
constexpr const char* PackedFile = "packed.bin";
constexpr const char* StretchedFile = "stretched.bin";
constexpr std::uint64_t MostStretched = 4 * 1024 * 1024;

// Whether the file holds exactly the input's bytes, then zeros up to total bytes; read in
// pieces, with no copy of the image made.
bool HoldsStretched(const char* fileName, const std::vector<std::uint8_t>& input, std::uint64_t total)
{
    const int handle = ::open(fileName, O_RDONLY | O_CLOEXEC);
    Require(handle >= 0, "a file pack reported as written cannot be read back");
    // Static storage keeps 64 KiB off the stack, but calls share the buffer, so two threads must
    // not run this at once.
    static std::uint8_t piece[65536];
    std::uint64_t at = 0;
    bool same = true;
    for (;;) {
        const ssize_t got = ::read(handle, piece, sizeof piece);
        Require(got >= 0, "a packed file cannot be read back");
        if (got == 0)
            break;
        // memcmp, not a loop of compares: the coverage hooks would trace every byte.
        static const std::uint8_t zeros[sizeof piece] = {};
        const auto count = static_cast<std::size_t>(got);
        // How much of this piece the input covers; the rest must be zero. With 100 input bytes and
        // a total of 300, a first read of 300 bytes compares 100 with the input and 200 with
        // zeros.
        const std::size_t fromInput = at < input.size() ? std::min<std::size_t>(count, input.size() - at) : 0;
        same = same && at + count <= total &&
               (fromInput == 0 || std::memcmp(piece, input.data() + at, fromInput) == 0) &&
               std::memcmp(piece + fromInput, zeros, count - fromInput) == 0;
        at += count;
    }
    ::close(handle);
    // Reading goes on after a mismatch, so at ends as the file's full length; comparing it with
    // total catches a file that is too short.
    return same && at == total;
}

void WriteStretched(const std::uint8_t* data, std::size_t size, std::uint64_t total)
{
    // O_EXCL makes a stretched file left by an earlier pass an error instead of overwriting it.
    const int handle = ::open(StretchedFile, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    Require(handle >= 0, "cannot write the stretched image");
    Require(size == 0 || ::write(handle, data, size) == static_cast<ssize_t>(size), "cannot write the stretched image");
    // Growing a file with ftruncate makes the added part read as zeros, so none need to be
    // written.
    Require(::ftruncate(handle, static_cast<off_t>(total)) == 0, "cannot stretch the image");
    ::close(handle);
}

std::vector<std::string> PartsEntries()
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(PartsFolder);
    Require(dir != nullptr, "unpack reported the parts written, but their folder is gone");
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

void RemoveParts()
{
    struct stat info {};
    if (::lstat(PartsFolder, &info) != 0)
        return;
    // The folder is expected to be flat: unlink does not remove a directory, so a subfolder ends
    // the process here.
    for (const std::string& name : PartsEntries())
        Require(::unlink((std::string(PartsFolder) + "/" + name).c_str()) == 0, "cannot remove a part");
    Require(::rmdir(PartsFolder) == 0, "cannot remove the parts' folder");
}

// Unpacks fileName, which holds input and zeros up to total bytes, and packs it again; must
// accept when told.
void RoundTrip(const char* fileName, const std::vector<std::uint8_t>& input, std::uint64_t total, bool mustAccept)
{
    std::optional<Manifest> manifest;
    try {
        manifest = UnpackImage(fileName, PartsFolder);
    } catch (const EEditError&) {
        Require(!mustAccept, "unpack refused a run of adjacent blocks to the bound inside the file");
        struct stat info {};
        // Only ENOENT shows that the folder is absent; lstat failing for another reason does not.
        Require(::lstat(PartsFolder, &info) != 0 && errno == ENOENT, "a refused unpack made its folder");
        return;
    }
    std::vector<std::string> entries = PartsEntries();
    // Three blocks must give five entries: three block files, the tail and the manifest.
    Require(entries.size() == manifest->Blocks.size() + 2, "unpack wrote other files than a block's, the tail and the manifest");
    for (const std::string& name : entries)
        Require(!name.starts_with(".quarnet-"), "unpack left a temporary file");
    // Here a refusal is broken whatever mustAccept says, because the folder is unpack's own
    // output, unchanged.
    try {
        const PackReport report = PackFolder(PartsFolder, PackedFile);
        Require(report.Identical, "pack of an unchanged unpack does not say it is identical");
        Require(report.Changes.empty() && report.Changed.empty() && report.Moved.empty(), "pack of an unchanged unpack changed or moved blocks");
    } catch (const EEditError&) {
        Fail("pack refused what unpack wrote");
    }
    Require(HoldsStretched(PackedFile, input, total), "pack did not give back the unpacked image byte for byte");
    Require(::unlink(PackedFile) == 0, "cannot remove the packed image");
    RemoveParts();
}

} // namespace

void CheckUnpackPack(const LoadedImage& image, const ExpectedChain& chain, const std::string& imageFileName)
{
    const std::vector<std::uint8_t> input(image.FileData(), image.FileData() + image.FileSize());
    const bool signature = image.At(32) == 'S' && image.At(33) == 'M' && image.At(34) == 'T';
    bool run = signature && chain.End == WalkEnd::Bound && !chain.Visits.empty();
    std::uint64_t end = 0;
    // Each visit must start where the one before ended, the first at 0. A zero span steps by the
    // length instead, so span 0 with length 0x300 moves end by 0x300. Any gap, overlap, step
    // shorter than a header or end past 0xFFFFFFFF clears run for good.
    for (const ExpectedVisit& visit : chain.Visits) {
        const std::uint64_t step = visit.Span != 0 ? visit.Span : visit.Length;
        run = run && step >= HeaderSize && visit.Pos == end && visit.Pos + step <= 0xFFFFFFFFULL;
        end = visit.Pos + step;
    }
    // This also eases the first pass: with a chain end past 4 MiB, unpack may refuse even if the
    // file holds the whole chain.
    run = run && end <= MostStretched;
    // The input's own file is tried whatever the chain looks like, but unpack is bound to accept
    // only when the chain ends inside it.
    RoundTrip(imageFileName.c_str(), input, input.size(), run && end <= input.size());
    if (!run || end <= input.size())
        return;
    WriteStretched(input.data(), input.size(), end);
    RoundTrip(StretchedFile, input, end, true);
    Require(::unlink(StretchedFile) == 0, "cannot remove the stretched image");
}
