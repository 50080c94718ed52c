// Writes the benchmark images to files, for measuring whole programs (quarnet-cli against
// cat) with hyperfine: bench/cli_bench.sh.
#include "BenchImages.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Replaces an earlier file of that name. A failed open needs no test of its own: the stream stays
// in its failed state, the write then does nothing, and the result is false.
bool WriteImage(const std::string& fileName, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The image followed by a hole up to `size` bytes: no disk is taken for the rest.
bool WriteHuge(const std::string& fileName, const std::vector<std::uint8_t>& bytes, std::uint64_t size)
{
    // WriteImage has closed its stream by the time it returns, so the bytes are in the file before
    // truncate lengthens it. The other way round, the truncating open would drop the hole. A size
    // below the image's own would cut the image.
    return WriteImage(fileName, bytes) && ::truncate(fileName.c_str(), static_cast<off_t>(size)) == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // The first failure ends the chain: later images are not tried, and those already written
    // stay. The folder must exist, since opening a file does not create one. The 64-bit literal is
    // needed because 20 << 30 is 21474836480, too large for a 32-bit int.
    const bool written = WriteImage(dir + "/sixteen.bin", BenchImages::SixteenBlocks()) &&
                         WriteImage(dir + "/sixtyfour.bin", BenchImages::SixtyFourBlocks()) &&
                         WriteImage(dir + "/densest.bin", BenchImages::DensestRecognised()) &&
                         WriteImage(dir + "/small.bin", BenchImages::SmallBlocks()) &&
                         WriteImage(dir + "/worst.bin", BenchImages::WorstCase()) &&
                         WriteImage(dir + "/kinds.bin", BenchImages::SixteenKinds()) &&
                         WriteImage(dir + "/whitespace.bin", BenchImages::WhitespaceSteps()) &&
                         WriteImage(dir + "/bombs.bin", BenchImages::Bombs()) &&
                         WriteImage(dir + "/xzbomb.bin", BenchImages::XzBomb()) &&
                         WriteImage(dir + "/checkadjacent.bin", BenchImages::CheckValueAdjacent()) &&
                         WriteImage(dir + "/checkdense.bin", BenchImages::CheckValueDense()) &&
                         WriteHuge(dir + "/whitespacehuge.bin", BenchImages::WhitespaceSteps(), std::uint64_t{20} << 30) &&
                         WriteHuge(dir + "/huge.bin", BenchImages::SixteenBlocks(), std::uint64_t{20} << 30);
    if (!written) {
        std::fprintf(stderr, "cannot write the images into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
