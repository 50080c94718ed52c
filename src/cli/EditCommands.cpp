#include "cli/EditCommands.h"

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/ErrorText.h"
#include "cli/HelpFormatter.h"
#include "cli/ImageOperands.h"
#include "cli/JsonDocument.h"
#include "cli/ProgressLine.h"
#include "cli/ShownText.h"
#include "platform/stream/WorkingDirectory.h"

#include "edit/Pack.h"
#include "edit/Unpack.h"
#include "edit/Verify.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <exception>
#include <optional>

namespace quarnet {

namespace {

std::string NumberList(const std::vector<std::uint32_t>& numbers)
{
    std::string list;
    for (const std::uint32_t number : numbers)
        list += (list.empty() ? "" : ", ") + std::to_string(number);
    return list;
}

void TellWritten(Console& console, const std::string& out, const quarnet::PackReport& report)
{
    console.Out.Print("wrote {} ({} bytes)", Shown(out, ShowAs::Path), report.Size);
    console.Out.EndLine();
    if (!report.Changed.empty()) {
        console.Out.Print("changed block{} {}", report.Changed.size() == 1 ? "" : "s", NumberList(report.Changed));
        console.Out.EndLine();
    }
    if (!report.Moved.empty()) {
        console.Out.Print("moved or resized block{} {}", report.Moved.size() == 1 ? "" : "s", NumberList(report.Moved));
        console.Out.EndLine();
    }
    if (report.UnknownCheckValueKept)
        console.Error("warning: bytes 12-15 of a changed block were kept as they were; they may hold a check value "
                      "Quarnet cannot compute");
}

std::string_view StatusWord(quarnet::FindingStatus status)
{
    switch (status) {
    case quarnet::FindingStatus::Holds: return "ok";
    case quarnet::FindingStatus::Fails: return "FAIL";
    case quarnet::FindingStatus::Note: return "note";
    }
    return "";
}

// One image's verdict: {"file", "ok", "findings": [{"check", "status", "text"}, ...]}.
void PutVerifyObject(JsonLineWriter& line, const std::string& file, const quarnet::VerifyReport& report)
{
    line.StartObject();
    PutMember(line, "file", file);
    PutMember(line, "ok", report.AllHold());
    line.Key("findings");
    line.StartArray();
    for (const quarnet::VerifyFinding& finding : report.Findings) {
        line.StartObject();
        PutMember(line, "check", finding.Check);
        std::string status(StatusWord(finding.Status));
        for (char& c : status)
            c = static_cast<char>(c | 0x20);
        PutMember(line, "status", status);
        PutMember(line, "text", finding.Text);
        line.EndObject();
    }
    line.EndArray();
    line.EndObject();
}

} // namespace

void UnpackCommand::Declare(CLI::App& command)
{
    SetHelp(command, "quarnet-cli unpack IMAGE -C DIR", "take the image apart into block files and a manifest",
            R"(Writes one file per block of IMAGE's chain into DIR: NN-NAME.bin (NN its chain number,
the # of info; NN.bin when the name cannot be a file name), holding the block's payload,
the bytes from the end of its 64-byte header to the next header. The file after the
chain's end goes to tail.bin, and manifest.json records what pack needs to build the same
bytes again (its shape is in the README). DIR is created when missing; one that exists
and is not empty is refused.

Only a chain that is a run of adjacent blocks from position 0 to the walk's bound can be
rebuilt from such parts: a step that goes back or wraps, a block that runs past the end
of the file, or a header whose step is 0 is refused before anything is written, naming
the first block that breaks the run. Exit status 1 then.)");
    command.add_option("IMAGE", ImageFile, "the image file")->required();
    command.add_option("-C", Directory, "the folder to write into")->type_name("DIR")->required();
}

int UnpackCommand::Run(Console& console) const
{
    const quarnet::Manifest manifest = [&] {
        ProgressLine progress(console, "unpack");
        return quarnet::UnpackImage(AbsoluteFileName(ImageFile), Directory, progress);
    }();
    console.Out.Print("wrote {} block files, {} and {} into {}", manifest.Blocks.size(), manifest.TailFile,
                      quarnet::ManifestFileName, Shown(Directory, ShowAs::Path));
    console.Out.EndLine();
    return ExitSuccess;
}

void PackCommand::Declare(CLI::App& command)
{
    SetHelp(command, "quarnet-cli pack DIR -o OUT", "build the image again from what unpack wrote",
            R"(Builds an image from DIR's manifest.json, block files and tail and writes it to OUT.
With nothing changed, OUT is byte for byte the image unpacked, and pack says so.

What may change: a block file's content and size, and a block's name, version and date
in the manifest (texts of up to 16 bytes). A block file shorter than before is filled up
to the block's old size with its padding byte (0xFF when it has none). A longer one
takes its room from the blocks after it: they move by the growth rounded up to the
chain's alignment (the largest power of two, at most 64 KiB, dividing every block's
position), and the last block gives up as much of its trailing padding; when it has too
little, pack refuses with the numbers. A length field that equalled the span follows the
new span. When the image's bytes 12-15 hold a check value Quarnet recognises, it is
computed anew for every changed block; otherwise they are kept, and pack says once when a
changed block's are not zero.

The image built is read back before it is written: its chain, its blocks and its check
values must be as planned, or nothing is written. OUT is written beside its name and
renamed over it once complete. Files in DIR are read only when they are regular files
with no link at their name. Exit status 1 when the image cannot be built.)");
    command.add_option("DIR", Directory, "the folder unpack wrote")->required();
    command.add_option("-o", Output, "the image file to write")->type_name("OUT")->required();
}

int PackCommand::Run(Console& console) const
{
    const quarnet::PackReport report = [&] {
        ProgressLine progress(console, "pack");
        return quarnet::PackFolder(Directory, Output, progress);
    }();
    TellWritten(console, Output, report);
    if (report.Identical) {
        console.Out.Put("identical to the unpacked image");
        console.Out.EndLine();
    }
    return ExitSuccess;
}

void ReplaceCommand::Declare(CLI::App& command)
{
    SetHelp(command, "quarnet-cli replace IMAGE (BLOCK | --number N) FILE -o OUT [--version TEXT] [--date TEXT]",
            "write a copy of the image with one block's payload replaced",
            R"(Writes IMAGE to OUT with FILE as the payload of one block, by pack's rules of padding,
growth and check values; IMAGE itself is never changed, and an OUT that is IMAGE is
refused. BLOCK is the name of exactly one block; when names repeat, give --number N (the
# of info) instead, and no BLOCK. --version and --date set the block's texts (at most 16
bytes). The result is read back before it is written. Exit status 1 when it cannot be
built.)");
    command.add_option("IMAGE", ImageFile, "the image file")->required();
    command.add_option("OPERANDS", Operands, "BLOCK FILE, or FILE with --number")->required();
    command.add_option("--number", Number, "the block's chain number, the # of info")->type_name("N");
    command.add_option("-o", Output, "the image file to write")->type_name("OUT")->required();
    command.add_option("--version", Version, "the block's new version text")->type_name("TEXT");
    command.add_option("--date", Date, "the block's new date text")->type_name("TEXT");
}

void ReplaceCommand::Check() const
{
    const std::size_t wanted = Number ? 1 : 2;
    if (Operands.size() != wanted)
        throw UsageError(Number ? "with --number give IMAGE and FILE only" : "give IMAGE, BLOCK and FILE (or --number N)",
                         Name());
}

int ReplaceCommand::Run(Console& console) const
{
    quarnet::ReplaceRequest request;
    request.ImageFile = AbsoluteFileName(ImageFile);
    if (Number)
        request.Block.Number = *Number;
    else
        request.Block.Name = Operands.front();
    request.PayloadFile = Operands.back();
    request.OutFile = Output;
    request.Version = Version;
    request.Date = Date;
    TellWritten(console, Output, quarnet::ReplaceBlock(request));
    return ExitSuccess;
}

void VerifyCommand::Declare(CLI::App& command)
{
    SetHelp(command, "quarnet-cli verify IMAGE... [--json | --jsonl]", "whether images are whole and consistent",
            R"(Checks each IMAGE: the signature "SMT" at bytes 32 to 34; that the walk ends at the bound;
that every block lies inside the file; that the chain is a run of adjacent blocks; that
the device is known; and the check value in header bytes 12-15. Quarnet tries CRC-32 as
zlib computes it and CRC-32/MPEG-2, over the payload, over BlockLength bytes from byte 16,
and over the whole block with bytes 12-15 as zero, stored in either byte order. Only the
blocks whose bytes 12-15 are not all zero count: a scheme is recognised when it matches at
least two of them and more than half of them, and then each of them it does not match is
a failure. One line per finding:
"IMAGE: ok|FAIL|note: what was found". A file that cannot be read is told on standard
error and the others are still checked. Exit status 0 when all hold, 1 when any does not
or a file cannot be read.)");
    command.add_option("IMAGE", ImageFiles, "the image files")->required();
    command.add_flag("--json", Json, R"(one JSON object: {"images": [{"file", "ok",
"findings": [{"check", "status", "text"}, ...]}, ...]};
"status" is "ok", "fail" or "note".)");
    command
        .add_flag("--jsonl", JsonLines, R"(each image's object ({"file", "ok", "findings"}) compact on one
line of its own)")
        ->excludes("--json");
}

int VerifyCommand::Run(Console& console) const
{
    int status = ExitSuccess;
    std::optional<JsonDocument> json;
    if (Json) {
        json.emplace(console.Out);
        json->Document().StartObject();
        json->Document().Key("images");
        json->Document().StartArray();
    }
    ProgressLine progress(console, "verify");
    const std::vector<std::string> imageFiles = ImageFilesOf(ImageFiles, console, status);
    progress.Stage("checking images", imageFiles.size(), WorkUnit::Files);
    for (const std::string& file : imageFiles) {
        progress.Advance(1);
        // Only reading the image is this file's own trouble; a failed write to standard
        // output ends the batch.
        std::optional<quarnet::VerifyReport> checked;
        try {
            checked = quarnet::VerifyImage(AbsoluteFileName(file));
        } catch (const std::exception& error) {
            console.Error(ErrorText(error));
            status = ExitFailure;
            continue;
        }
        const quarnet::VerifyReport& report = *checked;
        if (!report.AllHold())
            status = ExitFailure;
        if (json) {
            json->Inline([&](JsonLineWriter& line) { PutVerifyObject(line, file, report); });
        } else if (JsonLines) {
            JsonOutputStream stream(console.Out);
            JsonLineWriter line(stream);
            PutVerifyObject(line, file, report);
            console.Out.EndLine();
        } else {
            for (const quarnet::VerifyFinding& finding : report.Findings) {
                console.Out.Print("{}: {}: ", Shown(file, ShowAs::Path), StatusWord(finding.Status));
                PutShown(console.Out, finding.Text);
                console.Out.EndLine();
            }
        }
    }
    if (json) {
        json->Document().EndArray();
        json->Document().EndObject();
        json->End();
    }
    return status;
}

} // namespace quarnet
