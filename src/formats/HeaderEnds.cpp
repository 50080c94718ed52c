/*
 * Finds where ELF, squashfs, cramfs, JFFS2, JPEG and PNG data ends by reading sizes and offsets in
 * their headers, without decoding the contents. Each finder first checks the leading magic bytes
 * and returns nothing when they or later structure do not fit the format. Once an end is known, or
 * the bytes run out inside a structure, the result is clamped to the bytes given and marked
 * truncated where it would pass them, mostly through Stated.
 */
#include "formats/HeaderEnds.h"

#include "formats/ByteReader.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace quarnet {
namespace {

// The end a header states, against the bytes there are.
FormatEnd Stated(Format format, std::uint64_t end, std::uint64_t size)
{
    // An end equal to the size is complete; only one beyond it is cut. An end of 5000 in 4096
    // bytes gives End 4096 and Truncated.
    if (end > size)
        return FormatEnd{format, size, true, std::nullopt, false, false, std::nullopt};
    return FormatEnd{format, end, false, std::nullopt, false, false, std::nullopt};
}

// The size test comes first, so that the comparison does not run past bytes shorter than the
// magic.
bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic)
{
    return magic.size() <= bytes.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// a + b * c, or nothing on overflow of 64 bits.
std::optional<std::uint64_t> Extent(std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    std::uint64_t product = 0;
    std::uint64_t sum = 0;
    // Offsets and counts come straight from the file, and a wrapped sum would look like a small,
    // plausible end.
    if (__builtin_mul_overflow(b, c, &product) || __builtin_add_overflow(a, product, &sum))
        return std::nullopt;
    return sum;
}

} // namespace

// Takes as the end the furthest byte reached by the header, the program and section header tables,
// and the file contents their entries describe. The tables are measured before their entries are
// read, because the entry reads rely on both tables lying inside the bytes.
std::optional<FormatEnd> ElfEnd(std::span<const std::uint8_t> bytes)
{
    constexpr std::array<std::uint8_t, 4> magic{0x7F, 'E', 'L', 'F'};
    if (bytes.size() < 16 || !StartsWith(bytes, magic))
        return std::nullopt;
    const std::uint8_t elfClass = bytes[4];
    const std::uint8_t data = bytes[5];
    if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2))
        return std::nullopt;
    const bool is64 = elfClass == 2;
    // The data byte of the identification gives the byte order: 1 is little-endian, 2 big-endian.
    const ByteReader r(bytes, data == 2);
    const std::uint64_t ehsize = is64 ? 64 : 52;
    // Past this check the whole header is present, so the dereferenced reads of its fields below
    // have a value.
    if (!r.Has(0, ehsize))
        return Stated(Format::Elf, ehsize, bytes.size());
    const auto word = [&](std::uint64_t at) -> std::optional<std::uint64_t> {
        if (is64)
            return r.U64(at);
        return r.U32(at);
    };
    const std::uint64_t phoff = *word(is64 ? 32 : 28);
    const std::uint64_t shoff = *word(is64 ? 40 : 32);
    const std::uint16_t phentsize = *r.U16(is64 ? 54 : 42);
    std::uint64_t phnum = *r.U16(is64 ? 56 : 44);
    const std::uint16_t shentsize = *r.U16(is64 ? 58 : 46);
    std::uint64_t shnum = *r.U16(is64 ? 60 : 48);
    const std::uint64_t minPh = is64 ? 56 : 32;
    const std::uint64_t minSh = is64 ? 64 : 40;
    // The loops below read fields at fixed offsets in each entry, so an entry must have at least
    // the standard size. A larger one is accepted and used as the stride; with a count of zero the
    // entry size does not matter.
    if ((phnum != 0 && phentsize < minPh) || (shnum != 0 && shentsize < minSh))
        return std::nullopt;

    // Extended numbering: with more than 0xFFFF sections, or program headers beyond
    // PN_XNUM, the counts sit in section 0.
    if (shoff != 0 && shentsize >= minSh && r.Has(shoff, minSh)) {
        // Section 0 holds the section count in its size field, and the program header count in its
        // info field.
        if (shnum == 0)
            shnum = *word(shoff + (is64 ? 32 : 20));
        if (phnum == 0xFFFF)
            phnum = *r.U32(shoff + (is64 ? 44 : 28));
    }
    if (phnum == 0 && (shnum == 0 || shoff == 0))
        return std::nullopt; // no table: the header tells nothing of what follows it
    std::uint64_t end = ehsize;
    const auto reach = [&](std::optional<std::uint64_t> e) {
        if (!e)
            return false;
        // Keeps the maximum because tables and contents may come in any order in the file. A
        // section table at 1000 with 10 entries of 40 bytes reaches 1400, and contents ending at
        // 900 leave that as it is.
        end = std::max(end, *e);
        return true;
    };
    if (phnum != 0 && !reach(Extent(phoff, phentsize, phnum)))
        return std::nullopt;
    if (shnum != 0 && shoff != 0 && !reach(Extent(shoff, shentsize, shnum)))
        return std::nullopt;
    if (end > bytes.size())
        return Stated(Format::Elf, end, bytes.size()); // a table cut off: its entries cannot be read

    for (std::uint64_t i = 0; i < phnum; ++i) {
        const std::uint64_t at = phoff + i * phentsize;
        const auto offset = word(at + (is64 ? 8 : 4));
        // The size in the file, not in memory: a segment's zero-filled tail takes no bytes here.
        const auto filesz = word(at + (is64 ? 32 : 16));
        if (!reach(Extent(*offset, *filesz, 1)))
            return std::nullopt;
    }
    constexpr std::uint32_t ShtNobits = 8;
    for (std::uint64_t i = 0; shoff != 0 && i < shnum; ++i) {
        const std::uint64_t at = shoff + i * shentsize;
        // A section of this type, such as .bss, has a size but no bytes in the file; counting it
        // could put the end too far.
        if (*r.U32(at + 4) == ShtNobits || i == 0)
            continue; // section 0 is null, or holds the extended counts
        const auto offset = word(at + (is64 ? 24 : 16));
        const auto size = word(at + (is64 ? 32 : 20));
        if (!reach(Extent(*offset, *size, 1)))
            return std::nullopt;
    }
    return Stated(Format::Elf, end, bytes.size());
}

// Reads the end from the superblock's own size field, whose place and width depend on the major
// version. With fewer than 30 bytes the version cannot be read, and nothing is returned.
std::optional<FormatEnd> SquashfsEnd(std::span<const std::uint8_t> bytes)
{
    constexpr std::array<std::uint8_t, 4> little{'h', 's', 'q', 's'};
    constexpr std::array<std::uint8_t, 4> big{'s', 'q', 's', 'h'};
    const bool isBig = StartsWith(bytes, big);
    if (!isBig && !StartsWith(bytes, little))
        return std::nullopt;
    const ByteReader r(bytes, isBig);
    const auto major = r.U16(28);
    // bytes_used: 64-bit at 40 in 4.x, at 63 in the packed 3.x superblock, 32-bit at 8 before.
    std::optional<std::uint64_t> used;
    if (major == 4)
        used = r.U64(40);
    else if (major == 3)
        used = r.U64(63);
    else if (major == 1 || major == 2)
        used = r.U32(8);
    else
        return std::nullopt;
    if (!used)
        return Stated(Format::Squashfs, 96, bytes.size()); // the superblock itself is cut off
    // The size counts from the start of the superblock, so one smaller than the superblock's 96
    // bytes cannot be right.
    if (*used < 96)
        return std::nullopt;
    return Stated(Format::Squashfs, *used, bytes.size());
}

// Takes the end from the size field at offset 4, after checking the signature text at offset 16.
// With the magic present but fewer than 76 bytes, the result is a truncated cramfs.
std::optional<FormatEnd> CramfsEnd(std::span<const std::uint8_t> bytes)
{
    constexpr std::array<std::uint8_t, 4> little{0x45, 0x3D, 0xCD, 0x28};
    constexpr std::array<std::uint8_t, 4> big{0x28, 0xCD, 0x3D, 0x45};
    const bool isBig = StartsWith(bytes, big);
    if (!isBig && !StartsWith(bytes, little))
        return std::nullopt;
    constexpr std::string_view signature = "Compressed ROMFS";
    constexpr std::uint64_t superSize = 76;
    if (bytes.size() < superSize)
        return Stated(Format::Cramfs, superSize, bytes.size());
    if (!std::equal(signature.begin(), signature.end(), bytes.begin() + 16))
        return std::nullopt;
    const ByteReader r(bytes, isBig);
    // Only version 2 of the layout records the size (the kernel's CRAMFS_FLAG_FSID_VERSION_2).
    if ((*r.U32(8) & 1) == 0)
        return std::nullopt;
    const std::uint32_t size = *r.U32(4);
    if (size < superSize)
        return std::nullopt;
    return Stated(Format::Cramfs, size, bytes.size());
}

std::uint32_t Jffs2HeaderCrc(std::span<const std::uint8_t> firstEight)
{
    // zlib inverts before and after; JFFS2 (Linux's crc32_le, mtd-utils' mtd_crc32) does neither.
    return ~static_cast<std::uint32_t>(crc32(0xFFFFFFFFul, firstEight.data(), static_cast<uInt>(firstEight.size())));
}

// Walks the nodes from the start, stepping by each one's total length, until the bytes end or
// something is neither padding nor a node with a matching header CRC. The end is that of the last
// good node, so padding after it is left out.
std::optional<FormatEnd> Jffs2End(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    bool isBig = false;
    if (bytes[0] == 0x19 && bytes[1] == 0x85)
        isBig = true;
    else if (bytes[0] != 0x85 || bytes[1] != 0x19)
        return std::nullopt;
    const ByteReader r(bytes, isBig);
    constexpr std::uint64_t headerSize = 12;
    // Rounds up to a multiple of 4: a node of 13 bytes at offset 0 puts the next at 16.
    const auto align = [](std::uint64_t at) { return (at + 3) & ~std::uint64_t{3}; };
    std::uint64_t at = 0;
    std::uint64_t end = 0;
    while (r.Has(at, 4)) {
        const std::uint32_t word = *r.U32(at);
        if (word == 0 || word == 0xFFFFFFFF) {
            at += 4; // padding between nodes, as at the end of an erase block
            continue;
        }
        // Read in the order chosen from the first two bytes, so a node of the other byte order
        // ends the walk.
        if (*r.U16(at) != 0x1985)
            break;
        if (!r.Has(at, headerSize))
            return Stated(Format::Jffs2, at + headerSize, bytes.size());
        const std::uint32_t totlen = *r.U32(at + 4);
        // The CRC covers the 8 bytes before it, which include the length, so the length is used
        // only once it matches. The minimum length also makes each step move forward.
        if (*r.U32(at + 8) != Jffs2HeaderCrc(bytes.subspan(static_cast<std::size_t>(at), 8)) || totlen < headerSize)
            break;
        // The node's length, and the alignment bytes the writer puts after it, are the data's.
        const std::uint64_t nodeEnd = at + totlen;
        if (nodeEnd > bytes.size())
            return Stated(Format::Jffs2, nodeEnd, bytes.size());
        at = align(nodeEnd);
        // Only the alignment can pass the end of the bytes here, as when the last node ends
        // unpadded; that does not count as truncation.
        end = std::min<std::uint64_t>(at, bytes.size());
    }
    // No node was accepted, so the two magic bytes alone do not make it JFFS2.
    if (end == 0)
        return std::nullopt;
    return Stated(Format::Jffs2, end, bytes.size());
}

// Steps from marker to marker by their lengths, and searches through the entropy-coded data of
// each scan, until the end-of-image marker. Running out of bytes on the way gives a truncated
// JPEG; a byte that cannot be there gives nothing. An image embedded in a segment is stepped over
// with it, so its own end marker is not mistaken for this one.
std::optional<FormatEnd> JpegEnd(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
        return std::nullopt;
    const ByteReader r(bytes, true);
    const std::uint64_t size = bytes.size();
    std::uint64_t at = 2;
    const auto cut = [&] { return FormatEnd{Format::Jpeg, size, true, std::nullopt, false, false, std::nullopt}; };
    for (;;) {
        if (at >= size)
            return cut();
        if (bytes[at] != 0xFF)
            return std::nullopt;
        while (at < size && bytes[at] == 0xFF)
            ++at; // fill bytes before a marker
        if (at >= size)
            return cut();
        const std::uint8_t marker = bytes[at++];
        if (marker == 0xD9)
            return FormatEnd{Format::Jpeg, at, false, std::nullopt, false, false, std::nullopt};
        if (marker == 0x00 || marker == 0xD8)
            return std::nullopt;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // no length
        const auto length = r.U16(at);
        if (!length)
            return cut();
        if (*length < 2)
            return std::nullopt;
        // The length counts its own two bytes, where at now stands: with the length field at 4 and
        // a value of 16, the next marker is at 20. A step beyond the bytes is caught at the top of
        // the loop.
        at += *length;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data after the scan header: FF00 is a data byte, FFD0-FFD7 restart
        // markers; any other FF xx is the next marker.
        for (;;) {
            if (at >= size)
                return cut();
            const auto* found = std::find(bytes.data() + at, bytes.data() + size, std::uint8_t{0xFF});
            at = static_cast<std::uint64_t>(found - bytes.data());
            if (at + 1 >= size)
                return cut();
            const std::uint8_t next = bytes[at + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                // After FF FF only one byte is skipped, since the second FF may itself begin a
                // marker.
                at += next == 0xFF ? 1 : 2;
                continue;
            }
            // Leaves at on the FF of the marker, where the outer loop expects it; a further scan
            // is then handled the same way.
            break;
        }
    }
}

// Steps over chunks until IEND, whose end is the end of the data. A chunk is a 4-byte length, a
// 4-byte type, the data and a 4-byte CRC, so an IEND of length 0 at offset 100 ends at 112.
std::optional<FormatEnd> PngEnd(std::span<const std::uint8_t> bytes)
{
    constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!StartsWith(bytes, signature))
        return std::nullopt;
    const ByteReader r(bytes, true);
    std::uint64_t at = signature.size();
    for (;;) {
        // Even an empty chunk takes 12 bytes, so the end stated here lies beyond the bytes and the
        // result is truncated.
        if (!r.Has(at, 8))
            return Stated(Format::Png, at + 12, bytes.size());
        const std::uint32_t length = *r.U32(at);
        // PNG limits a chunk's length to 2^31 - 1.
        if (length > 0x7FFFFFFF)
            return std::nullopt;
        const auto* type = bytes.data() + at + 4;
        for (int i = 0; i < 4; ++i)
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                return std::nullopt;
        const std::uint64_t next = at + 12 + length;
        if (std::equal(type, type + 4, "IEND"))
            return Stated(Format::Png, next, bytes.size());
        // Checked before moving on, so at stays within the bytes at the top of the loop.
        if (next > bytes.size())
            return Stated(Format::Png, next, bytes.size());
        at = next;
    }
}

} // namespace quarnet
