/*
 * Lays out a chain of blocks again from edited payloads and headers, then proves the result by
 * reading it back. BuildImage first plans the step of every block, then writes headers and
 * payloads in order, appends the tail, computes check values from the last block back and finally
 * lists the changes. CheckBuiltImage takes the same input with that result, walks the bytes afresh
 * and throws at the first difference, so it belongs between building and writing. Both rely on the
 * blocks of input and result having the same order and index.
 */
#include "edit/ImageBuild.h"

#include "digest/Sha256.h"
#include "edit/EditError.h"
#include "image/Image.h"
#include "image/ImageLayout.h"
#include "image/WalkChain.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace quarnet {

namespace {

constexpr std::uint32_t Bound = ChainBound;

// A multiple stays as it is: with alignment 0x10, 0x20 gives 0x20 and 0x11 gives 0x20. The
// alignment must not be zero.
std::uint64_t RoundUp(std::uint64_t value, std::uint32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// The run of fill bytes at the end of payload.
std::uint64_t TrailingRun(const std::vector<std::uint8_t>& payload, std::uint8_t fill)
{
    // Searches from the back for the first byte that is not fill, so a payload of nothing but fill
    // counts in full and an empty one gives 0.
    const auto last = std::find_if(payload.rbegin(), payload.rend(), [fill](std::uint8_t byte) { return byte != fill; });
    return static_cast<std::uint64_t>(last - payload.rbegin());
}

// The shifts run 24, 16, 8, 0, so 0x12345678 is stored as 12 34 56 78.
void PutBE32(std::vector<std::uint8_t>& bytes, std::uint64_t pos, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(pos) + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Writes no terminator and no padding: the rest of the field is zero because BuildImage starts
// from zeroed bytes. The text must already be known to fit, or it would run into the next field.
void PutField(std::vector<std::uint8_t>& bytes, std::uint64_t pos, const std::string& text)
{
    std::memcpy(bytes.data() + pos, text.data(), text.size());
}

// Whether the payload built differs from the recorded one within the shorter of the two (a
// block that only gave up or gained padding holds the same payload, resized).
bool PayloadDiffers(const BuildBlock& source, std::span<const std::uint8_t> bytes, const EditBlock& built)
{
    if (!source.Changed)
        return false; // the recorded payload, cut or filled only where the room changed
    const auto payload = PayloadBytes(bytes, built);
    // An empty recorded payload counts as known only when the block had no room for one; otherwise
    // it means the bytes were not kept, and the digest below has to serve.
    if (!source.RecordedPayload.empty() || source.Header.PayloadSize() == 0) {
        const std::size_t common = std::min(payload.size(), source.RecordedPayload.size());
        return !std::equal(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(common),
                           source.RecordedPayload.begin());
    }
    // The digest covers the whole payload, so it says something only when the size is unchanged.
    // With nothing to compare, the payload is reported as different.
    if (payload.size() == source.Header.PayloadSize() && !source.RecordedSha256.empty())
        return Sha256::HexOf(payload) != source.RecordedSha256;
    return true;
}

} // namespace

// Needs at least one block, since the last one is singled out to absorb the growth. Throws
// EEditError when the payloads or texts do not fit.
BuildResult BuildImage(const BuildInput& input)
{
    std::vector<EditBlock> recorded;
    for (const BuildBlock& block : input.Blocks)
        recorded.push_back(block.Header);
    const std::uint32_t alignment = ChainAlignment(recorded);
    const std::size_t count = input.Blocks.size();

    // New steps: a longer payload grows its block by whole alignment units.
    std::vector<std::uint64_t> steps(count);
    std::uint64_t growth = 0;
    std::optional<std::size_t> firstGrown;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const BuildBlock& block = input.Blocks[i];
        const std::uint64_t room = block.Header.PayloadSize();
        // A shorter payload keeps its block's step, so the blocks after it stay in place and the
        // freed room is filled with padding.
        steps[i] = block.Header.Step();
        if (block.Payload.size() > room) {
            if (input.KeepLayout)
                throw EEditError(fmt::format(
                    "{}: its payload of 0x{:X} bytes does not fit in its room of 0x{:X} bytes, and --keep-layout moves and "
                    "resizes no block: 0x{:X} bytes are missing",
                    BlockLabel(block.Header.Number, block.Header.Name, block.Header.Pos), block.Payload.size(), room,
                    block.Payload.size() - room));
            // Whole units keep the later positions divisible by the alignment. With alignment
            // 0x100, a block of step 0x100 has room for 0xC0 bytes; a payload of 0xD0 lacks 0x10,
            // so the step becomes 0x200 and the room 0x1C0.
            const std::uint64_t more = RoundUp(block.Payload.size() - room, alignment);
            steps[i] += more;
            growth += more;
            if (!firstGrown)
                firstGrown = i;
        }
    }
    // The last block reaches the bound; it keeps its end and gives up what the others took.
    const BuildBlock& last = input.Blocks.back();
    const std::uint64_t lastRoom = last.Header.Step();
    const std::uint64_t lastPayloadRoom = lastRoom - HeaderSize;
    const std::uint8_t lastFill = FillByte(last.Header.Padding);
    if (growth > 0 || last.Payload.size() > lastPayloadRoom) {
        // Trailing fill in the last payload is room that may be given up; only the bytes before it
        // must survive.
        const std::uint64_t run = TrailingRun(last.Payload, lastFill);
        const std::uint64_t lastData = last.Payload.size() - run;
        // The first test keeps the subtraction in the second from wrapping below zero. With a last
        // step of 0x1000 the payload room is 0xFC0; growth of 0x100 leaves 0xEC0, so 0xE00 bytes
        // of data fit and 0xF00 do not.
        if (growth + HeaderSize > lastRoom || lastData > lastPayloadRoom - growth) {
            const std::string who = firstGrown ? fmt::format("block {} grows the chain by 0x{:X} bytes (whole units of the chain's alignment 0x{:X})",
                                                             input.Blocks[*firstGrown].Header.Number, growth, alignment)
                                               : std::string("the last block's payload grows");
            throw EEditError(fmt::format(
                "{}, but the last {} has room for 0x{:X} bytes of payload and holds 0x{:X} bytes before its trailing {} padding: "
                "0x{:X} bytes are missing",
                who, BlockLabel(last.Header.Number, last.Header.Name, last.Header.Pos), lastPayloadRoom, lastData,
                PaddingName(last.Header.Padding), lastData + growth - lastPayloadRoom));
        }
    }
    // What the other blocks gained is taken off here, so the steps add up to the same total and
    // the chain keeps its end.
    steps[count - 1] = lastRoom - growth;

    BuildResult result;
    result.Bytes.assign(input.End, 0);
    // Per block, for the check values below: a search of a list of moved blocks would cost
    // the square of the blocks when a grown block moves all after it (31,744 in the densest image).
    std::vector<bool> movedBlock(count, false);
    std::uint64_t pos = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const BuildBlock& source = input.Blocks[i];
        EditBlock block = source.Header;
        // The chain's end may lie past the bound, so the last block can still have room and yet be
        // pushed to a start the walk would not visit.
        if (pos >= Bound)
            throw EEditError(fmt::format("{} would start at 0x{:08X}, past the walk's bound at 0x{:08X}",
                                         BlockLabel(block.Number, block.Name, block.Pos), pos, Bound));
        for (const std::string* text : {&block.Name, &block.Date, &block.Version}) {
            if (text->size() > Text16::Capacity)
                throw EEditError(fmt::format("{}: the text \"{}\" is {} bytes long; a header holds at most 16",
                                             BlockLabel(block.Number, block.Name, block.Pos), *text, text->size()));
        }
        const auto step = static_cast<std::uint32_t>(steps[i]);
        const std::uint32_t oldStep = block.Step();
        // Length is settled first because the test needs the old Span. With a new step of 0x300,
        // Length and Span of 0x200 both become 0x300; Length 0x180 with Span 0x200 stays 0x180 and
        // only Span grows; a Span of 0 stays 0 and Length carries the step.
        if (block.Length == block.Span || block.Span == 0)
            block.Length = step;
        if (block.Span != 0)
            block.Span = step;
        // Compared before Pos is overwritten below, while it still holds the recorded position.
        if (pos != block.Pos || step != oldStep)
            movedBlock[i] = true;
        block.Pos = static_cast<std::uint32_t>(pos);

        PutBE32(result.Bytes, pos, block.Word0);
        PutBE32(result.Bytes, pos + HeaderLengthOffset, block.Length);
        PutBE32(result.Bytes, pos + HeaderSpanOffset, block.Span);
        PutBE32(result.Bytes, pos + HeaderWord12Offset, block.Word12);
        PutField(result.Bytes, pos + HeaderNameOffset, block.Name);
        PutField(result.Bytes, pos + HeaderDateOffset, block.Date);
        PutField(result.Bytes, pos + HeaderVersionOffset, block.Version);
        const std::uint64_t room = step - HeaderSize;
        // Only the last block can have more payload than room, and the check above made sure that
        // what is cut off is trailing fill.
        const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(room, source.Payload.size()));
        std::uint8_t* payload = result.Bytes.data() + pos + HeaderSize;
        std::memcpy(payload, source.Payload.data(), kept);
        std::memset(payload + kept, FillByte(block.Padding), static_cast<std::size_t>(room - kept));
        result.Blocks.push_back(block);
        pos += step;
    }
    result.Bytes.insert(result.Bytes.end(), input.Tail.begin(), input.Tail.end());

    // Check values, from the last block back: a stretch may reach into the header after it.
    CheckBudget budget(result.Bytes.size());
    std::vector<bool> notRecomputed(count, false);
    for (std::size_t i = count; i-- > 0;) {
        const BuildBlock& source = input.Blocks[i];
        const EditBlock& block = result.Blocks[i];
        const bool touched = source.Changed || movedBlock[i];
        // With no scheme the value in Word12 cannot be recomputed. One that is not zero in a
        // touched block is carried over, and the flag lets the caller know.
        if (!input.Scheme) {
            if (touched && block.Word12 != 0)
                result.UnknownCheckValueKept = true;
            continue;
        }
        // A value that did not match before is kept as it was, unless its block changed.
        if (!touched && !source.CheckMatches)
            continue;
        bool overBudget = false;
        if (const std::optional<std::uint32_t> value =
                ComputeCheckValue(result.Bytes, CheckedOf(block), *input.Scheme, budget, &overBudget)) {
            StoreCheckValue(result.Bytes, block.Pos, *input.Scheme, *value);
            // StoreCheckValue changed only the bytes, so the block's record is brought in line by
            // reading the word back.
            result.Blocks[i].Word12 = BigEndian32(result.Bytes.data() + block.Pos + HeaderWord12Offset);
        }
        notRecomputed[i] = overBudget;
    }
    // The values were computed from the back, so the numbers are gathered in a second pass to be
    // in chain order, which CheckBuiltImage relies on.
    for (std::size_t i = 0; i < count; ++i) {
        if (notRecomputed[i])
            result.NotRecomputed.push_back(result.Blocks[i].Number);
    }

    for (std::size_t i = 0; i < count; ++i) {
        const BuildBlock& source = input.Blocks[i];
        // Compared with Before when the input has one, else with the input header. By now the new
        // block has its final position, step and Word12.
        BlockChange change{source.Before.value_or(source.Header), result.Blocks[i],
                           PayloadDiffers(source, result.Bytes, result.Blocks[i]), source.TextsEdited};
        if (!change.None())
            result.Changes.push_back(std::move(change));
    }
    return result;
}

void CheckBuiltImage(const BuildInput& input, const BuildResult& result)
{
    const auto fail = [](const std::string& what) {
        throw EEditError("the image built does not read back as planned, so it is not written: " + what);
    };
    Image image;
    image.LoadBytes(result.Bytes);
    // Without the signature no program takes the file for an image, this one included.
    if (!image.HasSignature())
        throw EEditError(fmt::format("the image built would not be recognised, so it is not written: bytes 32 to 34, the "
                                     "first three of the first block's date, must hold \"SMT\"; the date of {} would be \"{}\"",
                                     BlockLabel(result.Blocks.front().Number, result.Blocks.front().Name, 0),
                                     result.Blocks.front().Date));
    std::vector<BlockHeader> headers;
    const WalkResult walk = WalkChain(image, Reload::None(), [&](const BlockHeader& header) { headers.push_back(header); });
    if (walk.End != WalkEnd::Bound || walk.EndPos != input.End)
        fail(fmt::format("the walk ends at 0x{:08X}, not at the bound at 0x{:08X}", walk.EndPos, input.End));
    // Checked before the loop below, which uses one index for the headers, the built blocks and
    // the input blocks.
    if (headers.size() != result.Blocks.size())
        fail(fmt::format("the walk visits {} blocks, not {}", headers.size(), result.Blocks.size()));
    const std::span<const std::uint8_t> bytes = result.Bytes;
    CheckBudget budget(bytes.size());
    std::size_t nextNotRecomputed = 0; // into result.NotRecomputed, in chain order
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const EditBlock& block = result.Blocks[i];
        const BuildBlock& source = input.Blocks[i];
        const std::string label = BlockLabel(block.Number, block.Name, block.Pos);
        if (headers[i].Pos != block.Pos || headers[i].Span != block.Span || headers[i].Length != block.Length)
            fail(label + ": its header reads differently");
        // FieldText stops at the last non-zero byte, so a text given with zero bytes at its end
        // would fail here.
        if (FieldText(bytes, block.Pos + std::uint64_t{HeaderNameOffset}) != block.Name ||
            FieldText(bytes, block.Pos + std::uint64_t{HeaderDateOffset}) != block.Date ||
            FieldText(bytes, block.Pos + std::uint64_t{HeaderVersionOffset}) != block.Version)
            fail(label + ": its texts read differently");
        const auto payload = PayloadBytes(bytes, block);
        // The recorded digest is of the whole payload, so it can be compared only when the block's
        // room did not change.
        const bool sameRoom = block.PayloadSize() == source.Header.PayloadSize();
        if (!source.Changed && sameRoom && !source.RecordedSha256.empty() && Sha256::HexOf(payload) != source.RecordedSha256)
            fail(label + ": its payload is not the one recorded");
        // The last block may have given up trailing fill, so only the part that fitted is
        // compared.
        const std::size_t kept = std::min<std::size_t>(payload.size(), source.Payload.size());
        if (!std::equal(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(kept), source.Payload.begin()))
            fail(label + ": its payload is not the one given");
        // Both lists are in chain order, so one cursor is enough: with 2 and 5 listed, it waits at
        // 2 until block 2 comes, then at 5.
        const bool valueKept = nextNotRecomputed < result.NotRecomputed.size() && result.NotRecomputed[nextNotRecomputed] == block.Number;
        nextNotRecomputed += valueKept ? 1U : 0U;
        // A block whose value did not match before and whose payload was not changed is left out,
        // as is one BuildImage could not afford to compute.
        if (input.Scheme && (source.Changed || source.CheckMatches) && !valueKept) {
            bool overBudget = false;
            const std::optional<std::uint32_t> value = ComputeCheckValue(bytes, CheckedOf(block), *input.Scheme, budget, &overBudget);
            // Running out of budget here is no failure, but a value that cannot be computed within
            // the budget is.
            if (!overBudget && (!value || *value != StoredCheckValue(bytes, block.Pos, *input.Scheme)))
                fail(label + ": its check value does not match");
        }
    }
    if (!std::equal(input.Tail.begin(), input.Tail.end(), result.Bytes.begin() + input.End))
        fail("the tail is not the one given");
}

} // namespace quarnet
