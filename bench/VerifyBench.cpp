// verify over whole images held in memory (VerifyBytes): the 16-block image, the densest
// chain unpack takes (31,744 blocks of 64 bytes, each told with its check value), the worst
// case of 2,031,575 headers, and the costliest search for where a broken chain goes on: a
// dense chain whose second block leads to a header with a step of 0 and no name, and whose
// every later header continues almost to the bound, so each candidate walks far before it
// fails, until the search's bound of 2^20 headers stops it.
#include "BenchImages.h"
#include "edit/ChainCulprit.h"
#include "edit/Verify.h"
#include "image/Image.h"
#include "image/WalkChain.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace quarnet;

namespace {

std::vector<std::uint8_t> CostliestSearch()
{
    std::vector<std::uint8_t> bytes = BenchImages::SmallBlocks();
    std::memset(bytes.data() + 128 + 4, 0, 8);          // block 3 has step 0, so the chain breaks there,
    std::memset(bytes.data() + 128 + 16, 0, 16);        // and no name: block 2 is the culprit
    std::memset(bytes.data() + 0x1F0000 - 128 + 16, 0, 16); // and no continuation reaches the bound
    return bytes;
}

const std::vector<std::uint8_t>& Bytes(int which)
{
    static const std::vector<std::uint8_t> images[] = {BenchImages::SixteenBlocks(), BenchImages::SmallBlocks(),
                                                       BenchImages::WorstCase(), CostliestSearch()};
    return images[which];
}

void Verify(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = Bytes(static_cast<int>(state.range(0)));
    std::size_t findings = 0;
    for (auto _ : state) {
        const VerifyReport report = VerifyBytes(bytes);
        findings = report.Findings.size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = static_cast<double>(findings);
}

void FindCulprit(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = Bytes(3);
    Image image;
    image.LoadBytes(bytes);
    std::vector<BlockHeader> headers;
    WalkChain(image, Reload::None(), [&](const BlockHeader& header) { headers.push_back(header); });
    bool stopped = false;
    for (auto _ : state) {
        const std::optional<ChainCulprit> culprit = FindChainCulprit(bytes, headers);
        stopped = culprit && culprit->SearchStopped;
        benchmark::DoNotOptimize(stopped);
    }
    state.counters["search_stopped"] = stopped ? 1 : 0;
}

} // namespace

BENCHMARK(Verify)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(FindCulprit)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
