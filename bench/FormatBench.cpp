// Where a payload's data ends by its format (src/formats): the compressed kinds are decoded
// to their end, so this is the cost `info --content` and `extract --trim` pay per payload.
#include "FormatSamples.h"

#include "formats/FormatEnd.h"
#include "formats/StreamDecoder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

using FormatSamples::Bytes;

constexpr std::size_t PayloadSize = 1u << 20;

// Text of words drawn by a fixed-seed generator: compresses about as well as firmware's
// text and code does (3 to 5 times).
Bytes Words(std::size_t size)
{
    static const char* const words[] = {"block", "image", "version", "data", "0x1f", "boot", "kernel", "root",
                                        "init",  "mount", "error",   "loader", "flash", "\n",  "=",      "/"};
    std::mt19937 random(7);
    Bytes bytes;
    bytes.reserve(size + 16);
    while (bytes.size() < size) {
        const std::string word = words[random() % 16];
        bytes.insert(bytes.end(), word.begin(), word.end());
        if (random() % 3 == 0)
            bytes.push_back(static_cast<std::uint8_t>('0' + random() % 10));
        bytes.push_back(' ');
    }
    bytes.resize(size);
    return bytes;
}

// A 1 MiB payload: a stream that fills nearly all of it, then 0xFF.
Bytes Payload(const std::function<Bytes(const Bytes&)>& compress)
{
    std::size_t textSize = 4 * PayloadSize;
    Bytes packed = compress(Words(textSize));
    textSize = static_cast<std::size_t>(static_cast<double>(textSize) * 0.97 * PayloadSize / static_cast<double>(packed.size()));
    packed = compress(Words(textSize));
    while (packed.size() > PayloadSize) {
        textSize = textSize * 95 / 100;
        packed = compress(Words(textSize));
    }
    packed.resize(PayloadSize, 0xFF);
    return packed;
}

void FindEnd(benchmark::State& state, const std::function<Bytes(const Bytes&)>& compress)
{
    const Bytes payload = Payload(compress);
    std::uint64_t unpacked = 0;
    std::uint64_t end = 0;
    for (auto _ : state) {
        const auto found = quarnet::FindFormatEnd(payload);
        if (!found || found->Truncated) {
            state.SkipWithError("no end found");
            return;
        }
        end = found->End;
        unpacked = found->UnpackedSize.value_or(0);
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(end));
    state.counters["stream_bytes"] = static_cast<double>(end);
    state.counters["unpacked_bytes"] = static_cast<double>(unpacked);
}

BENCHMARK_CAPTURE(FindEnd, gzip, FormatSamples::Gzip)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindEnd, xz, FormatSamples::Xz)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindEnd, lzma_alone, FormatSamples::LzmaAlone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindEnd, bzip2, FormatSamples::Bzip2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindEnd, zstd, FormatSamples::Zstd)->Unit(benchmark::kMillisecond);

// extract --unpack as it is, one decoding that writes and finds the end, against what it
// was: the end found by a first decoding, then the data decoded again to be written.
void UnpackPayload(benchmark::State& state, const std::function<Bytes(const Bytes&)>& compress, bool findEndFirst)
{
    const Bytes payload = Payload(compress);
    const quarnet::Format format = quarnet::FindFormatEnd(payload)->Format;
    std::uint64_t produced = 0;
    for (auto _ : state) {
        std::span<const std::uint8_t> data(payload);
        if (findEndFirst)
            data = data.first(static_cast<std::size_t>(quarnet::FindFormatEnd(payload)->End));
        const auto keep = [](std::span<const std::uint8_t> piece) { benchmark::DoNotOptimize(piece.data()); };
        produced = quarnet::Unpack(format, data, keep).Produced;
    }
    state.counters["unpacked_bytes"] = static_cast<double>(produced);
}

BENCHMARK_CAPTURE(UnpackPayload, gzip_once, FormatSamples::Gzip, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackPayload, gzip_twice, FormatSamples::Gzip, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackPayload, xz_once, FormatSamples::Xz, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackPayload, xz_twice, FormatSamples::Xz, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackPayload, bzip2_once, FormatSamples::Bzip2, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackPayload, bzip2_twice, FormatSamples::Bzip2, true)->Unit(benchmark::kMillisecond);

// A 2 MiB payload of streams of zeros, each unpacking to thousands of times its size: the
// end is looked for until the output bound (about 2.2 GiB here) stops it, with no deadline
// as extract --trim looks; info --content adds its 2 s deadline.
void FindEndOfBomb(benchmark::State& state, const std::function<Bytes(const Bytes&)>& compress)
{
    const Bytes stream = compress(Bytes(64u << 20, 0));
    Bytes payload;
    while (payload.size() + stream.size() <= (2u << 20))
        payload.insert(payload.end(), stream.begin(), stream.end());
    payload.resize(2u << 20, 0xFF);
    for (auto _ : state) {
        const auto found = quarnet::FindFormatEnd(payload);
        if (!found || !found->EndNotFound) {
            state.SkipWithError("the bound did not stop it");
            return;
        }
    }
}
BENCHMARK_CAPTURE(FindEndOfBomb, xz, FormatSamples::Xz)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(FindEndOfBomb, bzip2, FormatSamples::Bzip2)->Unit(benchmark::kMillisecond)->Iterations(1);

// No format: the bytes are looked at by every recogniser and fall to the padding rule.
void FindEndOfUnknown(benchmark::State& state)
{
    Bytes payload = Words(PayloadSize / 2);
    payload.resize(PayloadSize, 0xFF);
    for (auto _ : state)
        benchmark::DoNotOptimize(quarnet::FindDataEnd(payload));
}
BENCHMARK(FindEndOfUnknown)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
