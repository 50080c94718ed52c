// The listing walk and the details walk over four 2 MiB images, the last two the densest
// chain of 00 00 00 04 and the worst case of 2,031,575 headers. Each run reports the
// headers visited per walk and the heap allocations per visited header.
#include "AllocationCounter.h"
#include "BenchImages.h"
#include "image/Image.h"
#include "image/WalkChain.h"

#include <benchmark/benchmark.h>

using namespace quarnet;


namespace {

const std::string& ImageFile(int which)
{
    static const std::string files[] = {
        BenchImages::WriteTemporary("16-blocks.bin", BenchImages::SixteenBlocks()),
        BenchImages::WriteTemporary("64-byte-blocks.bin", BenchImages::SmallBlocks()),
        BenchImages::WriteTemporary("densest.bin", BenchImages::DensestChain()),
        BenchImages::WriteTemporary("worst-case.bin", BenchImages::WorstCase()),
    };
    return files[which];
}

void Walk(benchmark::State& state, bool reloadEachStep)
{
    const std::string& file = ImageFile(static_cast<int>(state.range(0)));
    Image image;
    image.LoadImage(file);
    const Reload reload = reloadEachStep ? Reload::EachStepFrom(file) : Reload::None();
    // The details walk looks for a name that never matches, so it visits every header.
    const std::string wanted = "maincode";
    std::size_t visits = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        visits = 0;
        const std::size_t before = HeapAllocations();
        WalkChain(image, reload, [&](const BlockHeader& header) {
            ++visits;
            if (reloadEachStep && header.Name == wanted)
                benchmark::DoNotOptimize(image.ReadText16(header.Pos + HeaderDateOffset));
        });
        allocations = HeapAllocations() - before;
    }
    state.counters["headers"] = static_cast<double>(visits);
    state.counters["allocs_per_header"] = static_cast<double>(allocations) / static_cast<double>(visits);
}

void ListingWalk(benchmark::State& state) { Walk(state, false); }
void DetailsWalk(benchmark::State& state) { Walk(state, true); }

void ArgNames(benchmark::internal::Benchmark* b)
{
    b->ArgName("image")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK(ListingWalk)->Apply(ArgNames);
BENCHMARK(DetailsWalk)->Apply(ArgNames);

} // namespace

BENCHMARK_MAIN();
