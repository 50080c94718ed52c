/*
 * Checks an image, and repairs its chain and check values. Both paths walk the chain into a list
 * of headers and ask FindChainCulprit where it goes wrong. VerifyBytes cuts the list there and
 * turns each check into a finding. FixImage works on a copy, mending one culprit and walking again
 * until none is left, and only then sets check values, because the stretches they cover come from
 * the headers. The repaired bytes go through VerifyBytes before they are written.
 */
#include "edit/Verify.h"

#include "edit/ChainCulprit.h"
#include "edit/CheckValue.h"
#include "edit/EditChain.h"
#include "edit/EditError.h"
#include "edit/PayloadFindings.h"
#include "image/DeviceTable.h"
#include "image/Image.h"
#include "image/ImageLayout.h"
#include "image/WalkChain.h"
#include "platform/stream/FileIdentity.h"
#include "platform/stream/FileStream.h"
#include "platform/stream/PipeInput.h"

#include <fmt/format.h>

#include <algorithm>

namespace quarnet {

namespace {

// Repairs the chain of spans in one image: at most this many, a bound on the work.
constexpr int MostSpanRepairs = 64;

// The list is in walk order, so index i is block number i + 1 wherever headers are used here. A
// caller that also needs to know how and where the walk ended passes walk.
std::vector<BlockHeader> WalkHeaders(Image& image, WalkResult* walk = nullptr)
{
    std::vector<BlockHeader> headers;
    const WalkResult result = WalkChain(image, Reload::None(), [&](const BlockHeader& header) { headers.push_back(header); });
    if (walk)
        *walk = result;
    return headers;
}

// The sum is 64-bit: in 32 bits a position near 0xFFFFFFFF could wrap to a small number and pass.
bool HeaderInside(std::span<const std::uint8_t> bytes, std::uint32_t pos)
{
    return std::uint64_t{pos} + HeaderSize <= bytes.size();
}

// A zero word counts as no check value, whatever the scheme. The bounds test has to come first,
// because BigEndian32 reads straight from the address.
bool Valued(std::span<const std::uint8_t> bytes, std::uint32_t pos)
{
    return HeaderInside(bytes, pos) && BigEndian32(bytes.data() + pos + HeaderWord12Offset) != 0;
}

// The check value findings: the scheme once, then every block's stored and computed value.
void AddCheckValues(VerifyReport& report, std::span<const std::uint8_t> bytes, const std::vector<BlockHeader>& headers)
{
    // The results in check are indexed like headers: entry i of Matches, NotChecked and Values
    // belongs to headers[i].
    const std::vector<CheckedBlock> checked = CheckedBlocks(headers);
    const CheckRecognition check = RecogniseCheckValue(bytes, checked);
    if (!check.Scheme) {
        report.Findings.push_back({FindingStatus::Note, "check-value", "no check value recognised in bytes 12-15", {}, {}, {}, {}});
        return;
    }
    // The values are those the search computed, within the image's CheckBudget: a block
    // past it is told as not checked, neither holding nor failing.
    std::size_t valued = 0;
    std::size_t matching = 0;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        // With five blocks, one holding 0 in bytes 12-15 and one past the budget, valued is 3. If
        // those three match, the text is "all 3 checked blocks with a value match".
        if (Valued(bytes, headers[i].Pos) && !check.NotChecked[i]) {
            ++valued;
            matching += check.Matches[i] ? 1U : 0U;
        }
    }
    const char* const checkedWord = check.NotCheckedCount > 0 ? "checked " : "";
    const std::string count = matching == valued
        ? fmt::format("all {} {}blocks with a value match", valued, checkedWord)
        : fmt::format("{} of {} {}blocks with a value match", matching, valued, checkedWord);
    // A mismatch makes this summary only a note. The failure is told by the block's own finding
    // below, and that one makes AllHold false.
    report.Findings.push_back({matching == valued ? FindingStatus::Holds : FindingStatus::Note, "check-value",
                               "bytes 12-15 hold the " + SchemeText(*check.Scheme) + ": " + count, {}, {}, {}, {}});
    if (check.NotCheckedCount > 0)
        report.Findings.push_back(
            {FindingStatus::Note, "check-value",
             fmt::format("{} block{} not checked: the stretches the check values cover add up to more than the {} "
                         "bytes checked per image of this size",
                         check.NotCheckedCount, check.NotCheckedCount == 1 ? "" : "s", check.Budget),
             {}, {}, {}, {}});
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const BlockHeader& header = headers[i];
        // A header cut off by the end of the file has no whole bytes 12-15 to read, so it gets no
        // finding here.
        if (!HeaderInside(bytes, header.Pos))
            continue;
        const auto number = static_cast<std::uint32_t>(i + 1);
        const std::string label = BlockLabel(number, header.Name.View(), header.Pos);
        const std::uint32_t stored = StoredCheckValue(bytes, header.Pos, *check.Scheme);
        const std::optional<std::uint32_t> computed = check.Values[i];
        // Starts as holding, so the matching branch sets only the text. NotChecked is asked before
        // Matches, so that a block past the budget is not told as a failure.
        VerifyFinding finding{FindingStatus::Holds, "check-value", "", number, stored, computed, {}};
        if (!Valued(bytes, header.Pos)) {
            finding.Status = FindingStatus::Note;
            finding.Text = label + ": bytes 12-15 are 0: no check value" +
                           (computed ? fmt::format(" (it would be 0x{:08X})", *computed) : std::string());
        } else if (check.NotChecked[i]) {
            finding.Status = FindingStatus::Note;
            finding.Text = fmt::format("{}: check value 0x{:08X} not checked: past the bytes checked per image", label, stored);
        } else if (check.Matches[i]) {
            finding.Text = fmt::format("{}: check value 0x{:08X} matches", label, stored);
        } else {
            finding.Status = FindingStatus::Fails;
            finding.Text = computed ? fmt::format("{}: bytes 12-15 do not hold its check value: they hold 0x{:08X}, its check "
                                                  "value is 0x{:08X}", label, stored, *computed)
                                    : fmt::format("{}: bytes 12-15 do not hold its check value: they hold 0x{:08X}, and its "
                                                  "stretch runs past the end of the file", label, stored);
        }
        report.Findings.push_back(std::move(finding));
    }
}

// Writes the highest byte first: 0x00020000 becomes 00 02 00 00. There is no bounds check, so pos
// + 4 must lie within bytes.
void PutBE32(std::vector<std::uint8_t>& bytes, std::uint32_t pos, std::uint32_t value)
{
    for (std::uint32_t i = 0; i < 4; ++i)
        bytes[pos + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Sets the culprit's step to reach its continuation: the field the walk steps by (a length
// that equalled the span follows it; both when both were 0).
void RepairSpan(std::vector<std::uint8_t>& bytes, const ChainCulprit& culprit)
{
    const BlockHeader& header = culprit.Header;
    const std::uint32_t step = culprit.NewStep();
    std::uint32_t span = header.Span;
    std::uint32_t length = header.Length;
    // With span and length both 0x100 and a new step of 0x180, both become 0x180; a length of 0x80
    // would stay. The comparison must come before span is overwritten.
    if (span != 0) {
        if (length == span)
            length = step;
        span = step;
    } else if (length == 0) {
        span = length = step;
    } else {
        // The span is 0 here, so the walk steps by the length. The span stays 0, as any other
        // value would take over as the step.
        length = step;
    }
    PutBE32(bytes, header.Pos + HeaderLengthOffset, length);
    PutBE32(bytes, header.Pos + HeaderSpanOffset, span);
}

} // namespace

// Notes do not count against the image, so unchecked payloads or an unrecognised check value leave
// this true.
bool VerifyReport::AllHold() const
{
    return std::none_of(Findings.begin(), Findings.end(),
                        [](const VerifyFinding& finding) { return finding.Status == FindingStatus::Fails; });
}

VerifyReport VerifyImage(const std::string& imageFileName)
{
    return VerifyBytes(ReadWholeFile(imageFileName, MaxEditImageSize));
}

// Findings come in a fixed order: signature, bound, inside, adjacent, device, payloads, check
// values. Without the signature the report ends after one finding, and the chain is not walked.
VerifyReport VerifyBytes(std::span<const std::uint8_t> bytes)
{
    VerifyReport report;
    // Gives a finding that either holds or fails, tied to no block number. Notes come from the two
    // helpers called at the end.
    const auto add = [&](bool holds, const char* check, std::string text) {
        report.Findings.push_back({holds ? FindingStatus::Holds : FindingStatus::Fails, check, std::move(text), {}, {}, {}, {}});
    };
    Image image;
    image.LoadBytes(bytes);
    if (!image.HasSignature()) {
        add(false, "signature", "bytes 32 to 34 do not hold \"SMT\": not a recognised image");
        return report;
    }
    add(true, "signature", "bytes 32 to 34 hold \"SMT\"");

    WalkResult walk;
    std::vector<BlockHeader> headers = WalkHeaders(image, &walk);
    // The culprit itself stays in the list: at index 4 it leaves five headers. All checks below
    // see only this shortened list, while walk still describes the whole walk.
    const std::optional<ChainCulprit> culprit = FindChainCulprit(bytes, headers);
    // Past the culprit the walk reads bytes that hold no header: nothing there is checked.
    if (culprit)
        headers.resize(culprit->Index + 1);
    const std::uint32_t bound = image.ScanLimit() - BoundMargin;
    // Reaching the bound counts only when there is no culprit, since a walk that has left the
    // chain can still get there by stray steps.
    if (culprit && walk.End == WalkEnd::Bound)
        add(false, "bound", fmt::format("the walk ends at 0x{:08X}, past the bound 0x{:08X}, only after it leaves the chain at block {}",
                                        walk.EndPos, bound, culprit->Number));
    else if (walk.End == WalkEnd::Bound)
        add(true, "bound", fmt::format("the walk ends at 0x{:08X}, at or past the bound 0x{:08X}", walk.EndPos, bound));
    else if (walk.End == WalkEnd::ZeroStep)
        add(false, "bound", fmt::format("the walk ends at 0x{:08X}, a header whose step is 0, before the bound 0x{:08X}", walk.EndPos, bound));
    else
        add(false, "bound", fmt::format("the walk comes back to 0x{:08X} and ends before the bound 0x{:08X}", walk.EndPos, bound));

    const std::uint64_t size = bytes.size();
    // Finds the first block that does not fit. A step of 0, or one shorter than a header, still
    // needs room for the whole header, hence the larger of the two.
    const auto outside = std::find_if(headers.begin(), headers.end(), [size](const BlockHeader& header) {
        return std::uint64_t{header.Pos} + std::max<std::uint32_t>(header.Step(), HeaderSize) > size;
    });
    if (outside == headers.end())
        add(true, "inside", fmt::format("all {} blocks lie inside the file of {} bytes", headers.size(), size));
    else
        add(false, "inside", fmt::format("{} runs to 0x{:08X}, past the end of the file at 0x{:08X}",
                                         BlockLabel(static_cast<std::uint32_t>(outside - headers.begin() + 1), outside->Name.View(), outside->Pos),
                                         std::uint64_t{outside->Pos} + std::max<std::uint32_t>(outside->Step(), HeaderSize), size));

    // Adjacency alone: the end and the file's size are told above.
    if (culprit) {
        add(false, "adjacent", culprit->Text());
    } else {
        // ChainBreak gets a copy that says the walk ended at the bound, and a file size of 4 GiB,
        // which no 32-bit position reaches. That keeps the real end and size from being told a
        // second time.
        WalkResult atBound = walk;
        atBound.End = WalkEnd::Bound;
        const std::optional<std::string> broken = ChainBreak(headers, atBound, 0x100000000ULL);
        if (!broken)
            add(true, "adjacent", "the chain is a run of adjacent blocks");
        else
            add(false, "adjacent", *broken);
    }

    // The name of the second block identifies the device, so the size is tested before headers[1]
    // is read. A culprit at index 0 leaves one header, and the device is then told as unknown.
    const std::optional<DeviceInfo> device =
        headers.size() >= 2 ? IdentifyDevice(headers[1].Name.View()) : std::nullopt;
    if (device)
        add(true, "device", fmt::format("the device is known: {} {}", device->Cpu, device->Type));
    else if (headers.size() < 2)
        add(false, "device", "the device is unknown: there is no second block to name it");
    else
        add(false, "device", fmt::format("the device is unknown: the second block's name \"{}\" is not in the device table",
                                         headers[1].Name.View()));

    AddPayloadFindings(report, bytes, headers);
    AddCheckValues(report, bytes, headers);
    return report;
}

FixReport FixImage(const std::string& imageFileName, const EditOutput& out)
{
    // The output is checked against the open the bytes were read through.
    std::optional<FileIdentity> identity;
    // These bytes stay as they were read. They are the "before" side of every BlockChange, while
    // all repairs go into the copy.
    const std::vector<std::uint8_t> bytes = ReadWholeFile(imageFileName, MaxEditImageSize, &identity);
    std::vector<std::uint8_t> fixed = bytes;
    Image image;
    image.LoadBytes(fixed);
    if (!image.HasSignature())
        throw EEditError("not a recognised image (bytes 32 to 34 do not hold \"SMT\"), so nothing is repaired");

    std::vector<BlockHeader> headers = WalkHeaders(image);
    // The round number is the count of repairs already made. A chain made whole by the 64th repair
    // passes, because the culprit is looked for before the limit is tested; one more culprit is
    // refused.
    for (int round = 0;; ++round) {
        const std::optional<ChainCulprit> culprit = FindChainCulprit(fixed, headers);
        if (!culprit)
            break;
        if (!culprit->Continuation || !culprit->Clear || round == MostSpanRepairs)
            throw EEditError("the chain cannot be repaired clearly, so nothing is written: " + culprit->Text() +
                             (culprit->Unclear.empty() ? "" : "; " + culprit->Unclear));
        // A new step can change which headers follow, so the image is loaded and walked again
        // before the next culprit is looked for.
        RepairSpan(fixed, *culprit);
        image.LoadBytes(fixed);
        headers = WalkHeaders(image);
    }

    const std::vector<CheckedBlock> checked = CheckedBlocks(headers);
    const CheckRecognition check = RecogniseCheckValue(fixed, checked);
    if (check.Scheme) {
        // From the last block back: a stretch may cover the next header's bytes 12-15. Within
        // the image's CheckBudget: a value past it is kept as it is.
        CheckBudget budget(fixed.size());
        // If block 4's stretch covers block 5's bytes 12-15, block 5 must be stored first;
        // otherwise storing it later would make block 4's new value wrong.
        for (std::size_t i = headers.size(); i-- > 0;) {
            // A block with 0 in bytes 12-15 is left so: the repair corrects values but does not
            // add one where there was none.
            if (!Valued(fixed, headers[i].Pos))
                continue;
            const std::optional<std::uint32_t> value = ComputeCheckValue(fixed, checked[i], *check.Scheme, budget, nullptr);
            if (value && *value != StoredCheckValue(fixed, headers[i].Pos, *check.Scheme))
                StoreCheckValue(fixed, headers[i].Pos, *check.Scheme, *value);
        }
    }

    FixReport report;
    report.Size = fixed.size();
    // Repairs are made in place, so a block has the same position in both buffers. The headers are
    // those of the repaired chain, so blocks the first walk missed are compared too.
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (!HeaderInside(fixed, headers[i].Pos))
            continue;
        const auto number = static_cast<std::uint32_t>(i + 1);
        BlockChange change{ReadEditBlock(bytes, headers[i].Pos, number), ReadEditBlock(fixed, headers[i].Pos, number), false};
        if (!change.None())
            report.Changes.push_back(std::move(change));
    }
    // This branch always ends in an error, so an image without changes is never written out as a
    // repaired one.
    if (report.Changes.empty()) {
        // What fails here is no span or check value to set (a header overwritten, a block
        // running past the end): say what, rather than that all is well.
        for (const VerifyFinding& finding : VerifyBytes(fixed).Findings) {
            // An unknown device alone does not stop here; it leads to the "nothing to repair"
            // message below.
            if (finding.Status == FindingStatus::Fails && finding.Check != "device")
                throw EEditError("no span or check value to repair, so nothing is written; --fix does not repair this: " +
                                 finding.Text);
        }
        throw EEditError(check.Scheme ? "nothing to repair: the chain is whole and every check value matches, so nothing is written"
                                      : "nothing to repair: the chain is whole and no check value is recognised in bytes 12-15, "
                                        "so nothing is written");
    }
    // What no repair here changes is no reason to refuse one: the device, a block past the
    // file's end, and a payload's own damage (--fix writes spans, lengths and bytes 12-15,
    // never payload bytes).
    for (const VerifyFinding& finding : VerifyBytes(fixed).Findings) {
        // A failed signature, bound, adjacent or check-value finding still refuses the repair.
        if (finding.Status == FindingStatus::Fails && finding.Check != "device" && finding.Check != "inside" &&
            finding.Check != "payload")
            throw EEditError("the repaired image would not verify, so nothing is written: " + finding.Text);
    }
    // The write comes last, so each refusal above happens before the output is touched.
    WriteEditedImage(out, fixed, identity);
    return report;
}

} // namespace quarnet
