// What blocks hold: the content analysis of `quarnet-cli info --content` and the picture of
// `quarnet-cli map`, over the realistic 16-block image and the hostile ones.
#include "BenchImages.h"
#include "content/BlockContent.h"
#include "content/ContentSniffer.h"
#include "image/ByteRange.h"
#include "content/EntropyProfile.h"
#include "platform/stream/FileStream.h"
#include "image/Image.h"
#include "drawing/MapRender.h"
#include "image/WalkChain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

struct BenchImage {
    std::string fileName;
    std::uint64_t size = 0;
    ImageMap map;
    std::vector<ByteRange> payloads;
};

// The worst-case image with its last byte 0x01: no payload is filler any more, so each of
// the two million distinct payloads would go to libmagic but for the limit.
std::vector<std::uint8_t> AllOnesWithTail()
{
    std::vector<std::uint8_t> bytes = BenchImages::WorstCase();
    bytes.back() = 0x01;
    return bytes;
}

BenchImage Prepare(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    BenchImage image;
    image.fileName = BenchImages::WriteTemporary(name, bytes);
    Image loaded;
    image.size = loaded.LoadImage(image.fileName);
    image.map.FileName = name;
    image.map.FileSize = image.size;
    const WalkResult walk = WalkChain(loaded, Reload::None(), [&](const BlockHeader& header) {
        image.map.AddBlock({header.Pos, header.Span, header.Length, header.Name.Str(),
                            std::uint64_t{header.Pos} + header.Span > image.size, {}});
        image.payloads.push_back(SpanPayload(header.Pos, header.Span, image.size));
    });
    image.map.End = walk.End;
    image.map.EndPos = walk.EndPos;
    image.map.Bound = ImageLoadSize - 16;
    return image;
}

const std::vector<BenchImage>& Images()
{
    static const std::vector<BenchImage> images = {
        Prepare("sixteen-kinds.bin", BenchImages::SixteenKinds()),
        Prepare("densest.bin", BenchImages::DensestRecognised()),
        Prepare("worst-case.bin", BenchImages::WorstCase()),
        Prepare("worst-case-tail.bin", AllOnesWithTail()),
        Prepare("bombs.bin", BenchImages::Bombs()),
    };
    return images;
}

void AnalyseContentOf(benchmark::State& state)
{
    const BenchImage& image = Images()[static_cast<std::size_t>(state.range(0))];
    ContentSniffer::Shared(); // the database loads once per process, outside the timing
    std::size_t unsniffed = 0;
    std::size_t unchecked = 0;
    std::ptrdiff_t endsNotFound = 0;
    for (auto _ : state) {
        FileStream file = FileStream::OpenRead(image.fileName);
        const ContentReport report = AnalyseContent(file, image.payloads);
        unsniffed = report.Unsniffed;
        unchecked = report.FormatsUnchecked;
        endsNotFound = std::count_if(report.Facts.begin(), report.Facts.end(), FormatEndNotFound);
        benchmark::DoNotOptimize(report.Facts.data());
    }
    state.counters["blocks"] = static_cast<double>(image.payloads.size());
    state.counters["unsniffed"] = static_cast<double>(unsniffed);
    // The formats of the bombs: ends looked for until the bound stopped them, and payloads
    // not looked at once the time was up.
    state.counters["ends_not_found"] = static_cast<double>(endsNotFound);
    state.counters["formats_unchecked"] = static_cast<double>(unchecked);
}
BENCHMARK(AnalyseContentOf)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

void MapPng(benchmark::State& state)
{
    BenchImage image = Images()[static_cast<std::size_t>(state.range(0))];
    std::size_t bytes = 0;
    for (auto _ : state) {
        FileStream file = FileStream::OpenRead(image.fileName);
        image.map.Entropy = ProfileEntropy(file, ProfileWindowFor(static_cast<std::uint64_t>(image.size), 1100), ImageLoadSize);
        bytes = RenderMap(image.map, MapFormat::Png).size();
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(MapPng)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
