/*
 * Makes the bytes that the format tests read, with the format and true length of each sample known
 * beforehand. Containers such as ELF, squashfs and JPEG are laid out field by field through a
 * small byte-order writer, and compressed streams come from one-shot calls to their libraries.
 * Made() gathers these, DamagedStreams() flips a bit in or cuts packed data, and two further
 * functions run installed command-line tools on temporary files and report the tools they lack.
 * Many samples end in 0x00 or 0xFF on purpose, so that trimming padding alone would cut real data.
 */
#include "FormatSamples.h"

#include "TempDir.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>


#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace FormatSamples {
namespace {

// Appends numbers in one byte order.
class Writer {
public:
    explicit Writer(bool bigEndian)
        : big_(bigEndian)
    {
    }
    // The number methods keep just the low bytes of their argument and return the writer, so a
    // header can be written as one chain in field order.
    Writer& U8(std::uint64_t v) { return Put(v, 1); }
    Writer& U16(std::uint64_t v) { return Put(v, 2); }
    Writer& U32(std::uint64_t v) { return Put(v, 4); }
    Writer& U64(std::uint64_t v) { return Put(v, 8); }
    Writer& Raw(const Bytes& b)
    {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    Writer& Text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Writer& Fill(std::size_t count, std::uint8_t v)
    {
        bytes.insert(bytes.end(), count, v);
        return *this;
    }
    // Pads up to an absolute size, not by a count. Output that is already that long stays as it
    // is, so a wrong offset shows up as a shifted layout and not as lost bytes.
    Writer& PadTo(std::size_t size, std::uint8_t v = 0) { return Fill(size > bytes.size() ? size - bytes.size() : 0, v); }
    // Public because the builders read its size to align, and Cramfs patches a field in place.
    Bytes bytes;

private:
    Writer& Put(std::uint64_t v, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i) {
            // Picks the byte to emit next. For the two bytes of 0x1985 the shifts are 8, 0 in
            // big-endian order, giving 19 85, and 0, 8 in little-endian order, giving 85 19.
            const unsigned shift = 8 * (big_ ? n - 1 - i : i);
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        }
        return *this;
    }
    bool big_;
};

// An ELF file laid out from the ELF header's documented fields: a header, one program
// header, sections, the section header table; `tableLast` puts the table at the end (its
// last entry ends in the zeros of sh_entsize), else a section of `tail` ends the file.
Bytes Elf(bool is64, bool big, bool tableLast, std::uint8_t tail)
{
    // All offsets are computed before anything is written, because the header names places further
    // on. The writes below must follow the same order and sizes.
    const std::uint64_t ehsize = is64 ? 64 : 52, phentsize = is64 ? 56 : 32, shentsize = is64 ? 64 : 40;
    const std::uint64_t phoff = ehsize, code = phoff + phentsize, codeSize = 16;
    // The explicit length is needed because the text starts with a zero byte. It counts 22 written
    // characters and the literal's own terminator; .data starts at 1, .shstrtab at 7 and .bss at
    // 17, the name offsets used in the section table.
    const std::string names = std::string("\0.data\0.shstrtab\0.bss\0", 23);
    const std::uint64_t strtab = code + codeSize, data0 = strtab + names.size();
    const std::uint64_t dataSize = 24;
    const std::uint64_t afterData = data0 + dataSize;
    // The table is aligned up to 8. In a 64-bit file with the table last, code is at 120, names at
    // 136, data at 159 to 183, and the table at 184; with the table first it starts at 136 and the
    // names follow its four entries at 392.
    const std::uint64_t shoff = tableLast ? (afterData + 7) / 8 * 8 : (code + codeSize + 7) / 8 * 8;
    const std::uint64_t strtabOff = tableLast ? strtab : shoff + 4 * shentsize;
    const std::uint64_t dataOff = tableLast ? data0 : strtabOff + names.size();

    Writer w(big);
    w.U8(0x7F).Text("ELF").U8(is64 ? 2 : 1).U8(big ? 2 : 1).U8(1).PadTo(16);
    w.U16(2).U16(8).U32(1); // executable, MIPS, version
    // Addresses, offsets and sizes are 8 bytes wide in ELF64 and 4 in ELF32; the other fields
    // written directly keep one width in both.
    const auto word = [&](std::uint64_t v) -> Writer& { return is64 ? w.U64(v) : w.U32(v); };
    word(0x400000);
    word(phoff);
    word(shoff);
    // One program header, four section headers, and section 2 as the name table, which must match
    // the order of the entries in the table below.
    w.U32(0).U16(ehsize).U16(phentsize).U16(1).U16(shentsize).U16(4).U16(2);
    // program header: PT_LOAD of the code
    if (is64)
        w.U32(1).U32(5).U64(code).U64(0x400000).U64(0x400000).U64(codeSize).U64(codeSize).U64(16);
    else
        w.U32(1).U32(code).U32(0x400000).U32(0x400000).U32(codeSize).U32(codeSize).U32(5).U32(16);
    // These bytes land at the offset that the program header gave as code; ELF64 and ELF32 place
    // the segment flags differently, hence the two branches before.
    w.Fill(codeSize, 0x42);
    const auto section = [&](std::uint32_t name, std::uint32_t type, std::uint64_t off, std::uint64_t size) {
        w.U32(name).U32(type);
        word(0);
        word(0);
        word(off);
        word(size);
        w.U32(0).U32(0);
        word(1);
        word(0);
    };
    // Fills the gap up to the announced offset first, for example from 100 to 104 in a 32-bit file
    // with the table before the data. Entry 0 is the null section that ELF requires.
    const auto table = [&] {
        w.PadTo(shoff);
        section(0, 0, 0, 0);
        section(1, 1, dataOff, dataSize);
        section(7, 3, strtabOff, names.size());
        section(17, 8, dataOff, 0x100000); // NOBITS: takes no room in the file
    };
    // Both branches write the names, then 24 data bytes, at the offsets chosen above. With the
    // table last the file ends in its zero entry size; otherwise it ends in three bytes of the
    // tail value.
    if (tableLast) {
        w.Text(names).Fill(dataSize - 1, 0x33).U8(0x00);
        table();
    } else {
        table();
        w.Text(names).Fill(dataSize - 3, 0x33).Fill(3, tail);
    }
    return w.bytes;
}

// Returns exactly the number of bytes stated in the superblock, provided that number is at least
// 104: 96 for the superblock and 8 for the closing zeros. With less, the padding could not shrink
// the output to fit.
Bytes Squashfs(bool big, std::uint16_t major, std::uint64_t used)
{
    Writer w(big);
    w.Text(big ? "sqsh" : "hsqs").U32(5);
    if (major == 4) {
        // In version 4 the used size is at offset 40. The block size 131072 and its logarithm 17
        // have to agree.
        w.U32(0).U32(131072).U32(0).U16(1).U16(17).U16(0).U16(1).U16(4).U16(0).U64(0x20).U64(used);
        w.Fill(96 - w.bytes.size(), 0x11);
    } else {
        // The version 3 layout has the major version at 28 and the used size at the unaligned
        // offset 63, so padding to fixed offsets replaces the fields between.
        w.PadTo(28).U16(major).U16(1).PadTo(63).U64(used).PadTo(96, 0x11);
    }
    // the rest of the file system: ends in zeros, as a table's last entry may
    w.PadTo(used - 8, 0x5A).Fill(8, 0x00);
    return w.bytes;
}

Bytes Cramfs(bool big, std::uint32_t size)
{
    Writer w(big);
    // The CRC field at offset 32 is written as zero first, since the checksum is taken over the
    // image in that state.
    w.U32(0x28CD3D45).U32(size).U32(1 | 2).U32(0).Text("Compressed ROMFS").U32(0).U32(0).U32(1).U32(1);
    w.Text("Compressed").PadTo(64).U32(0).U32(0).U32(0);
    w.PadTo(size - 4, 0x77).Fill(4, 0xFF);
    // fsid.crc, as mkfs.cramfs writes it: zlib's CRC-32 of the whole with the field zero.
    const auto crc = static_cast<std::uint32_t>(crc32(0, w.bytes.data(), static_cast<uInt>(w.bytes.size())));
    // Stores the CRC at offsets 32 to 35 in the image's own byte order. It has to come last: a
    // later change to any byte would invalidate it.
    for (int i = 0; i < 4; ++i)
        w.bytes[static_cast<std::size_t>(32 + i)] = static_cast<std::uint8_t>(crc >> (big ? 24 - 8 * i : 8 * i));
    return w.bytes;
}

// A JFFS2 node from the documented header: magic 0x1985, node type, total length, header
// CRC over the first 8 bytes; then a body of `body` bytes ending in `last`.
void Jffs2Node(Writer& w, bool big, std::uint16_t type, std::size_t body, std::uint8_t last)
{
    // The first 8 header bytes get a writer of their own so that the CRC covers just them,
    // wherever the node lands in the image.
    Writer head(big);
    head.U16(0x1985).U16(type).U32(12 + body);
    w.Raw(head.bytes).U32(BitwiseJffs2Crc(head.bytes.data(), 8));
    // A node without a body is the 12-byte header alone; the test also keeps body - 1 from
    // wrapping around.
    if (body > 0)
        w.Fill(body - 1, 0x61).U8(last);
}

Bytes Jffs2(bool big)
{
    Writer w(big);
    Jffs2Node(w, big, 0x2003, 0, 0); // clean marker
    // The node takes 12 + 29 = 41 bytes after the 12-byte marker, so it ends at 53 and is aligned
    // to 56.
    Jffs2Node(w, big, 0xE001, 29, 0x00);
    w.PadTo((w.bytes.size() + 3) / 4 * 4, 0xFF);
    w.PadTo(0x10000, 0xFF); // the rest of the erase block
    // Starts the second erase block at 65536 and ends at 65585 with a 0xFF of its own. Three
    // alignment bytes bring the image to 65588, and all four look like erased flash.
    Jffs2Node(w, big, 0xE002, 37, 0xFF);
    w.PadTo((w.bytes.size() + 3) / 4 * 4, 0xFF); // the writer's alignment: its bytes too
    return w.bytes;
}

Bytes Jpeg()
{
    // JPEG markers and lengths are big-endian. A segment's length counts its own two bytes but not
    // the marker, hence the sums starting with 2.
    Writer w(true);
    w.U16(0xFFD8);
    // APP1 holding a thumbnail's own end marker, skipped by its length
    w.U16(0xFFE1).U16(2 + 8).U16(0xFFD8).U16(0xFFD9).U16(0xFFD9).U16(0);
    w.U16(0xFFDB).U16(2 + 65).U8(0).Fill(64, 1);
    w.U16(0xFFC0).U16(2 + 9).U8(8).U16(8).U16(8).U8(1).U8(1).U8(0x11).U8(0);
    // The Huffman table holds one code: 16 counts by code length, with a single code of length 1,
    // then its one symbol.
    w.U16(0xFFC4).U16(2 + 17 + 1).U8(0).U8(1).Fill(15, 0).U8(0);
    w.U16(0xFFDA).U16(2 + 6).U8(1).U8(1).U8(0).U8(0).U8(63).U8(0);
    // entropy-coded data: stuffed FF00, a restart marker, then the end
    w.U8(0x12).U16(0xFF00).U8(0x34).U16(0xFFD0).U8(0xFF).U8(0x00).U8(0x00);
    w.U16(0xFFD9);
    return w.bytes;
}

void PngChunk(Writer& w, const std::string& type, const Bytes& data)
{
    // The length counts the data alone, while the CRC covers the type and the data but not the
    // length.
    w.U32(data.size()).Text(type).Raw(data);
    Bytes crcOver(type.begin(), type.end());
    crcOver.insert(crcOver.end(), data.begin(), data.end());
    w.U32(crc32(0, crcOver.data(), static_cast<uInt>(crcOver.size())));
}

Bytes Png()
{
    Writer w(true);
    w.U8(0x89).Text("PNG\r\n").U8(0x1A).U8('\n');
    PngChunk(w, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0});
    PngChunk(w, "IDAT", Gzip({0, 0}));
    // Forty bytes of 0xFF inside the file look like padding, yet the image goes on after them.
    PngChunk(w, "tEXt", Bytes(40, 0xFF));
    PngChunk(w, "IEND", {});
    return w.bytes;
}

bool HasTool(const std::string& name)
{
    // Looks in fixed directories, not in PATH, because the mkfs tools are often in an sbin
    // directory that an ordinary user's PATH leaves out.
    for (const char* dir : {"/usr/bin/", "/usr/sbin/", "/sbin/", "/bin/"})
        if (std::filesystem::exists(std::string(dir) + name))
            return true;
    return false;
}

void Run(const std::string& command)
{
    // The redirection is appended to the command text, so it applies to the outermost command; a
    // command whose output is wanted must redirect inside a shell of its own. A nonzero status
    // throws.
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

} // namespace

Bytes TextEndingIn(std::size_t size, std::uint8_t last, std::size_t count)
{
    Bytes bytes;
    // Repeats the 44-character sentence, without the literal's terminator, until just the tail is
    // missing. A size of 1000 with a count of 9 gives 991 text bytes and 9 of the last value; a
    // count above the size gives the count alone.
    for (std::size_t i = 0; bytes.size() + count < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>("the quick brown fox jumps over the lazy dog\n"[i % 44]));
    bytes.insert(bytes.end(), count, last);
    return bytes;
}

Bytes Gzip(const Bytes& data)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
    if (deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // The single deflate call with Z_FINISH must fit everything at once, so the buffer is sized
    // from zlib's bound.
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())) + 32);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int ret = deflate(&z, Z_FINISH);
    // The length is read while the stream is still open, and the stream is released before the
    // result is judged, so a failure does not leak it.
    out.resize(z.total_out);
    deflateEnd(&z);
    if (ret != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

Bytes Xz(const Bytes& data)
{
    Bytes out(lzma_stream_buffer_bound(data.size()));
    // Serves as the write position: the encoder starts at 0 and leaves it at the end of the
    // stream.
    std::size_t size = 0;
    if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, data.data(), data.size(), out.data(), &size,
                                out.size()) != LZMA_OK)
        throw std::runtime_error("xz");
    out.resize(size);
    return out;
}

Bytes LzmaAlone(const Bytes& data)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_stream s = LZMA_STREAM_INIT;
    // This encoder writes the unpacked size as unknown and closes the stream with an end marker.
    if (lzma_alone_encoder(&s, &options) != LZMA_OK)
        throw std::runtime_error("lzma_alone_encoder");
    // Half as much again plus 4096 bytes leaves room for input that does not shrink, and for the
    // header when the input is empty.
    Bytes out(data.size() + data.size() / 2 + 4096);
    s.next_in = data.data();
    s.avail_in = data.size();
    s.next_out = out.data();
    s.avail_out = out.size();
    const lzma_ret ret = lzma_code(&s, LZMA_FINISH);
    out.resize(s.total_out);
    lzma_end(&s);
    if (ret != LZMA_STREAM_END)
        throw std::runtime_error("lzma");
    return out;
}

Bytes Bzip2(const Bytes& data)
{
    // Room for bzip2's documented worst case of 1% and 600 bytes. The call takes this variable as
    // the capacity and returns the packed length in it.
    auto size = static_cast<unsigned>(data.size() + data.size() / 100 + 600);
    Bytes out(size);
    if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size,
                                 const_cast<char*>(reinterpret_cast<const char*>(data.data())),
                                 static_cast<unsigned>(data.size()), 9, 0, 0) != BZ_OK)
        throw std::runtime_error("bzip2");
    out.resize(size);
    return out;
}

Bytes Zstd(const Bytes& data)
{
    Bytes out(ZSTD_compressBound(data.size()));
    // The one-shot call knows its input size and records it in the frame header, which lets a
    // reader tell the unpacked size without decoding. It adds no checksum.
    const std::size_t size = ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3);
    if (ZSTD_isError(size))
        throw std::runtime_error("zstd");
    out.resize(size);
    return out;
}

Bytes ZstdChecked(const Bytes& data)
{
    ZSTD_CCtx* context = ZSTD_createCCtx();
    // A checksum can be asked for just through a context; it puts four bytes at the end of the
    // frame, which DamagedStreams then damages.
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    Bytes out(ZSTD_compressBound(data.size()));
    const std::size_t size = ZSTD_compress2(context, out.data(), out.size(), data.data(), data.size());
    ZSTD_freeCCtx(context);
    if (ZSTD_isError(size))
        throw std::runtime_error("zstd");
    out.resize(size);
    return out;
}

std::vector<Damaged> DamagedStreams()
{
    Bytes original = TextEndingIn(150000, 'x', 1);
    // The repeated sentence packs to very little. These bytes shift their pattern by one after
    // each 256, which gives the packed streams more body for the early, late and halfway places.
    for (int i = 0; i < 70000; ++i)
        original.push_back(static_cast<std::uint8_t>(i * 7 + i / 256));
    // Where each format's trailing check value is: gzip's CRC-32 before ISIZE, xz's stream
    // footer CRC-32, bzip2's stream CRC in the last bits, zstd's content checksum.
    // lzma-alone carries none.
    struct Maker {
        const char* Format;
        Bytes (*Pack)(const Bytes&);
        std::size_t TrailerFromEnd; // 0: none
    };
    const Maker makers[] = {
        {"gzip", Gzip, 8}, {"xz", Xz, 12}, {"lzma-alone", LzmaAlone, 0}, {"bzip2", Bzip2, 2}, {"zstd", ZstdChecked, 4},
    };
    std::vector<Damaged> damaged;
    for (const Maker& maker : makers) {
        const Bytes packed = maker.Pack(original);
        // Changes one bit in a fresh copy, so the damages do not add up.
        const auto flipped = [&](std::size_t at) {
            Bytes bytes = packed;
            bytes[at] ^= 0x10;
            return bytes;
        };
        if (maker.TrailerFromEnd != 0) {
            const std::size_t at = packed.size() - maker.TrailerFromEnd;
            damaged.push_back({maker.Format, "trailer", flipped(at), at});
        }
        // Offset 40 lies beyond the fixed headers, such as gzip's 10 bytes and lzma-alone's 13, so
        // the format stays recognisable.
        damaged.push_back({maker.Format, "early", flipped(40), 40});
        damaged.push_back({maker.Format, "late", flipped(packed.size() * 3 / 4), packed.size() * 3 / 4});
        const std::size_t half = packed.size() / 2;
        // For a cut the recorded place is the remaining length, one past the last byte kept.
        damaged.push_back({maker.Format, "cut short", Bytes(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(half)), half});
    }
    return damaged;
}

std::uint32_t BitwiseJffs2Crc(const std::uint8_t* bytes, std::size_t size)
{
    // Starts at zero and is not inverted at the end, unlike zlib's crc32, so the two cannot be
    // exchanged. Going bit by bit needs no table; the clean marker's first 8 bytes give
    // 0xE41EB0B1.
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0u);
    }
    return crc;
}

std::vector<Sample> Made()
{
    const Bytes zeros = TextEndingIn(1000, 0x00, 9);
    const Bytes ones = TextEndingIn(1000, 0xFF, 9);
    // Two gzip members back to back are one valid file, so its end is that of the second.
    Bytes twoMembers = Gzip(zeros);
    const Bytes second = Gzip(ones);
    twoMembers.insert(twoMembers.end(), second.begin(), second.end());
    // lzma-alone with the unpacked size in its header (and the end marker after it)
    Bytes knownSize = LzmaAlone(zeros);
    // Overwrites the unknown size at header offsets 5 to 12 with the real one, low byte first:
    // 1000 becomes E8 03 and six zeros.
    for (int i = 0; i < 8; ++i)
        knownSize[static_cast<std::size_t>(5 + i)] = static_cast<std::uint8_t>(zeros.size() >> (8 * i));
    // The texts serve as lookup keys in the payload tests as well as labels, and the second field
    // must be the exact format name.
    return {
        {"gzip of data ending in zeros (its ISIZE ends in zeros too)", "gzip", Gzip(zeros)},
        {"gzip of data ending in 0xFF", "gzip", Gzip(ones)},
        {"gzip of nothing", "gzip", Gzip({})},
        {"gzip of two members", "gzip", twoMembers},
        {"xz", "xz", Xz(zeros)},
        {"lzma-alone with an end marker", "lzma-alone", LzmaAlone(ones)},
        {"lzma-alone with its size stated", "lzma-alone", knownSize},
        {"bzip2", "bzip2", Bzip2(zeros)},
        {"bzip2 of 0xFF", "bzip2", Bzip2(ones)},
        {"zstd", "zstd", Zstd(zeros)},
        {"zstd of 0xFF", "zstd", Zstd(ones)},
        {"ELF64 LE, section table last", "elf", Elf(true, false, true, 0)},
        {"ELF32 BE, section table last", "elf", Elf(false, true, true, 0)},
        {"ELF32 LE, a section ending in 0xFF last", "elf", Elf(false, false, false, 0xFF)},
        {"ELF64 BE, a section ending in zeros last", "elf", Elf(true, true, false, 0x00)},
        {"squashfs 4 LE", "squashfs", Squashfs(false, 4, 1000)},
        {"squashfs 4 BE", "squashfs", Squashfs(true, 4, 1000)},
        {"squashfs 3 BE", "squashfs", Squashfs(true, 3, 700)},
        {"cramfs LE", "cramfs", Cramfs(false, 4096)},
        {"cramfs BE", "cramfs", Cramfs(true, 600)},
        {"JFFS2 LE over two erase blocks", "jffs2", Jffs2(false)},
        {"JFFS2 BE over two erase blocks", "jffs2", Jffs2(true)},
        {"JPEG", "jpeg", Jpeg()},
        {"PNG", "png", Png()},
    };
}

std::vector<Sample> CompressedByTools(const Bytes& data, std::vector<std::string>& missing)
{
    TempDir dir;
    const std::string file = dir.File("data");
    WriteFile(file, data);
    std::vector<Sample> samples;
    const std::pair<const char*, const char*> tools[] = {
        {"gzip -9n", "gzip"}, {"xz", "xz"}, {"xz --format=lzma", "lzma-alone"}, {"bzip2", "bzip2"}, {"zstd -q", "zstd"},
    };
    for (const auto& [command, format] : tools) {
        // The program is the command's first word. Without a space, find gives npos and the whole
        // command is taken.
        const std::string tool = std::string(command).substr(0, std::string(command).find(' '));
        if (!HasTool(tool)) {
            missing.push_back(tool);
            continue;
        }
        // The tool writes to standard output; Run sends that of the shell to /dev/null.
        Run("sh -c '" + std::string(command) + " -c " + file + " > " + file + ".out'");
        samples.push_back({command, format, ReadFile(file + ".out")});
    }
    return samples;
}

std::vector<Sample> FromTools(std::vector<std::string>& missing)
{
    std::vector<Sample> samples;
    TempDir dir;
    const std::string tree = dir.File("tree");
    std::filesystem::create_directories(tree + "/sub");
    WriteFile(tree + "/zeros", TextEndingIn(5000, 0x00, 100));
    WriteFile(tree + "/sub/ones", TextEndingIn(3000, 0xFF, 100));
    WriteFile(dir.File("data"), TextEndingIn(20000, 0x00, 50));
    // Skips an absent tool and notes its name, once per sample, so xz can be listed twice. A tool
    // that is present but fails throws from Run.
    const auto add = [&](const std::string& tool, const std::string& name, const std::string& format,
                         const std::string& command, const std::string& out) {
        if (!HasTool(tool)) {
            missing.push_back(tool);
            return;
        }
        Run(command);
        samples.push_back({name, format, ReadFile(out)});
    };
    const std::string data = dir.File("data");
    // The -k option keeps the input file, which the later commands still need.
    add("gzip", "gzip -9", "gzip", "gzip -9 -k -f " + data, data + ".gz");
    add("xz", "xz", "xz", "xz -k -f " + data, data + ".xz");
    add("xz", "xz --format=lzma", "lzma-alone", "xz --format=lzma -k -f " + data, data + ".lzma");
    add("bzip2", "bzip2", "bzip2", "bzip2 -k -f " + data, data + ".bz2");
    add("zstd", "zstd", "zstd", "zstd -q -k -f " + data, data + ".zst");
    const std::string sq = dir.File("fs.sqsh");
    // Without -nopad the image would be filled up beyond its used size, and the file's length
    // would no longer be the expected end.
    add("mksquashfs", "mksquashfs", "squashfs", "mksquashfs " + tree + " " + sq + " -nopad -noappend -quiet", sq);
    // Makes one little-endian and one big-endian image, with the option in the file name to keep
    // them apart.
    for (const char* order : {"-l", "-b"}) {
        const std::string jf = dir.File(std::string("fs") + order + ".jffs2");
        add("mkfs.jffs2", std::string("mkfs.jffs2 ") + order, "jffs2",
            "mkfs.jffs2 " + std::string(order) + " -e 0x10000 -r " + tree + " -o " + jf, jf);
    }
    const std::string cr = dir.File("fs.cramfs");
    add("mkfs.cramfs", "mkfs.cramfs", "cramfs", "mkfs.cramfs " + tree + " " + cr, cr);
    return samples;
}

} // namespace FormatSamples
