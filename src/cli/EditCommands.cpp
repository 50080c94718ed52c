/*
 * Connects the subcommands unpack, pack, replace and verify to the library calls that do their
 * work. Declare binds the options to fields of the command object, Check refuses combinations that
 * the declarations let through, and Run turns the fields into a request, calls the library and
 * reports the result. Run relies on Check having passed. The three ways to write an image, pack,
 * replace and verify --fix, call OutputTo before the work and TellWritten after it, so that the
 * image's bytes and the report never share a stream. Without --fix, verify loops over its files
 * and gathers one exit status.
 */
#include "cli/EditCommands.h"

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/EditReports.h"
#include "cli/ErrorText.h"
#include "cli/HelpFormatter.h"
#include "cli/HexText.h"
#include "cli/ImageOperands.h"
#include "cli/JsonDocument.h"
#include "cli/ProgressLine.h"
#include "cli/ShownText.h"
#include "platform/stream/StandardOutput.h"
#include "platform/stream/WorkingDirectory.h"
#include "platform/terminal/Terminal.h"

#include "content/BlockContent.h"
#include "edit/ChainCulprit.h"
#include "edit/CheckValue.h"
#include "edit/EditChain.h"
#include "edit/Pack.h"
#include "edit/Unpack.h"
#include "edit/Verify.h"
#include "formats/Format.h"
#include "map/MapTexts.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <optional>

namespace quarnet {

namespace {

// Where an image goes: OUT, or standard output for "-", which must not be a terminal (an
// image's bytes could drive it). Standard output is then made binary for the bytes.
quarnet::EditOutput OutputTo(Console& console, const std::string& out, const char* command)
{
    quarnet::EditOutput target;
    target.FileName = out;
    // For a named file Write stays unset and only the name is handed on; the callback is set for
    // "-" alone.
    if (out != "-")
        return target;
    if (IsTerminal(StandardStream::Output))
        throw UsageError("standard output is a terminal; -o - writes the image only to a pipe or a file "
                         "(add \"| ...\" or \"> FILE\")",
                         command);
    // This has to happen before the first image byte goes out: on Windows a text-mode stream would
    // write each byte 0x0A as the two bytes 0x0D 0x0A and so corrupt the image.
    MakeStandardOutputBinary();
    // The callback keeps a reference to console, so the returned EditOutput must not be used after
    // the console is gone. Each call flushes, so the image's bytes have left console.Out before
    // TellWritten puts the report on the other stream.
    target.Write = [&console](std::span<const std::uint8_t> bytes) {
        console.Out.Put(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        console.Out.Flush();
    };
    return target;
}

// The report goes to standard output, or to standard error when the image went there.
void TellWritten(Console& console, const std::string& out, bool json, const quarnet::PackReport& report,
                 std::string_view sameAs)
{
    // The test for "-" must stay the same as in OutputTo. If the two disagreed, the report could
    // end up among the image's bytes on standard output.
    Output& to = out == "-" ? console.Err : console.Out;
    // JSON gets the absolute name, which a script can use from another folder, while the plain
    // report repeats OUT as it was typed. For "-" both say "standard output".
    const std::string shown = out == "-" ? std::string("standard output") : AbsoluteFileName(out);
    if (json)
        PutEditJson(to, shown, report);
    else
        PutEditPlain(to, out == "-" ? shown : out, report, sameAs);
    // The report is flushed before the warnings, so it comes first when both reach the same
    // terminal or log. The warnings use console.Error and not the report's stream, which keeps
    // them out of the JSON on standard output.
    to.Flush();
    // The plural follows the count: block 3 alone gives "block 3 were kept", and blocks 3 and 5
    // give "blocks 3, 5 were kept".
    if (!report.NotRecomputed.empty())
        console.Error(fmt::format("warning: bytes 12-15 of block{} {} were kept as they were: the stretches their check "
                                  "values cover add up to more than the bytes checked per image of this size",
                                  report.NotRecomputed.size() == 1 ? "" : "s", fmt::join(report.NotRecomputed, ", ")));
    if (report.UnknownCheckValueKept)
        console.Error("warning: bytes 12-15 of a changed block were kept as they were; they may hold a check value "
                      "Quarnet cannot compute");
}

// Gives the word printed in verify's plain lines; PutVerifyObject turns the same word to lower
// case for JSON. The switch has no default, so a compiler can warn when a new status lacks a case.
// The empty result is reached only by a value outside the three enumerators.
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
    // This is the same test by which Run sets the exit status, so an image with "ok" false also
    // makes the command end in failure.
    PutMember(line, "ok", report.AllHold());
    line.Key("findings");
    line.StartArray();
    for (const quarnet::VerifyFinding& finding : report.Findings) {
        line.StartObject();
        PutMember(line, "check", finding.Check);
        // StatusWord returns a view of a string literal, which must not be written to, so the word
        // is copied before its letters change.
        std::string status(StatusWord(finding.Status));
        // Setting bit 0x20 makes an ASCII capital small: 'F' is 0x46 and becomes 0x66, 'f', so
        // "FAIL" becomes "fail", while "ok" and "note" stay as they are. This works for words made
        // of letters only; an underscore, 0x5F, would become 0x7F.
        for (char& c : status)
            c = static_cast<char>(c | 0x20);
        PutMember(line, "status", status);
        PutMember(line, "text", finding.Text);
        // The members that follow depend on the kind of finding. A block with a format is a
        // payload finding and gets "block" and "format"; a block without one gets "block",
        // "stored" and "computed"; a finding about the whole image has no block and gets none of
        // these.
        if (finding.Block && finding.Format != Format::None) {
            PutMember(line, "block", *finding.Block);
            PutMember(line, "format", FormatName(finding.Format));
        } else if (finding.Block) {
            PutMember(line, "block", *finding.Block);
            // A value that is absent goes to PutMember as an empty optional and not as a zero
            // word, since zero is itself a possible content of bytes 12-15.
            PutMember(line, "stored", finding.Stored ? std::optional(fmt::format("{}", HexWord32{*finding.Stored})) : std::nullopt);
            PutMember(line, "computed",
                      finding.Computed ? std::optional(fmt::format("{}", HexWord32{*finding.Computed})) : std::nullopt);
        }
        line.EndObject();
    }
    line.EndArray();
    line.EndObject();
}

} // namespace

// The parser keeps references to the fields named here and fills them while parsing, so this
// object must outlive the parse. The same holds for the other commands' Declare methods.
void UnpackCommand::Declare(CLI::App& command)
{
    SetHelp(command, "quarnet-cli unpack IMAGE -C DIR [--decode [--max-bytes SIZE]]", "take the image apart into block files and a manifest",
            R"(Writes one file per block of IMAGE's chain into DIR: NN-NAME.bin (NN its chain number,
the # of info; NN.bin when the name cannot be a file name), holding the block's payload,
the bytes from the end of its 64-byte header to the next header. The file after the
chain's end goes to tail.bin, and manifest.json records what pack needs to build the same
bytes again (its shape is in the README). DIR is created when missing; one that exists
and is not empty is refused.

Only a chain that is a run of adjacent blocks from position 0 to the walk's bound can be
rebuilt from such parts: a step that goes back or wraps, a block that runs past the end
of the file, or a header whose step is 0 is refused before anything is written, naming
the first block that breaks the run: when a span leads the walk away from the chain,
that block, as verify names it. Exit status 1 then.

With --decode, each payload that is a gzip, xz, lzma-alone, bzip2 or zstd stream is also
written decoded, beside its block file, named by extract --ext auto's rule (NN-NAME.elf,
NN-NAME.txt, NN-NAME.decoded.bin); the manifest records its file, SHA-256, format and
the stream's parameters. pack encodes a decoded file again (as replace --recompress does)
only when its digest changed; an unchanged one leaves the stored bytes, so unpack --decode
then pack is still byte for byte. The bytes decoded count against --max-bytes and the
free space, before anything is written. A stream that cannot be decoded (corrupt, cut
short) gets no decoded file and a warning.)");
    command.add_option("IMAGE", ImageFile, "the image file")->required();
    command.add_option("-C", Directory, "the folder to write into")->type_name("DIR")->required();
    command.add_flag("--decode", Decode, R"(also write each compressed payload's decoded content beside
its block file (NN-NAME.elf, .txt, ...); pack encodes it again
when it changed)");
    // MaxBytes is an optional so that Run can tell "not given" from a number and leave the
    // library's own default in place. AsSizeValue(false) counts in powers of 1024, so 2K means
    // 2048. The empty description keeps the validator's own text out of the help.
    command.add_option("--max-bytes", MaxBytes, "with --decode, decode at most SIZE bytes in all (default 1G)")
        ->type_name("SIZE")
        ->transform(CLI::AsSizeValue(false).description(""));
}

int UnpackCommand::Run(Console& console) const
{
    quarnet::UnpackOptions options;
    options.Decode = Decode;
    if (MaxBytes)
        options.MaxDecodedBytes = *MaxBytes;
    // The call sits in a lambda so that the progress line lives only as long as the work. It is
    // destroyed before the first line of the report is printed, and also when UnpackImage throws.
    const quarnet::UnpackResult result = [&] {
        ProgressLine progress(console, "unpack");
        return quarnet::UnpackImage(AbsoluteFileName(ImageFile), Directory, progress, options);
    }();
    const quarnet::Manifest& manifest = result.Written;
    console.Out.Print("wrote {} block files, {} and {} into {}", manifest.Blocks.size(), manifest.TailFile,
                      quarnet::ManifestFileName, Shown(Directory, ShowAs::Path));
    console.Out.EndLine();
    if (Decode) {
        // The count comes from the manifest's entries, so a stream that failed to decode is not in
        // it. With two decoded payloads the line ends in "payloads beside their block files", with
        // one in "payload beside its block file", and with none it still appears, with 0.
        const auto decoded = std::count_if(manifest.Blocks.begin(), manifest.Blocks.end(),
                                           [](const quarnet::ManifestBlock& entry) { return entry.Decoded.has_value(); });
        console.Out.Print("decoded {} compressed payload{} beside {}", decoded, decoded == 1 ? "" : "s",
                          decoded == 1 ? "its block file" : "their block files");
        console.Out.EndLine();
    }
    // A payload that was not decoded leads to a warning but not to a failing status, because its
    // stored bytes are in the block file and pack can still use them.
    for (const std::string& note : result.NotDecoded)
        console.Error(fmt::format("warning: {}: not decoded; its block file holds it as it is", Shown(note)));
    return ExitSuccess;
}

// This help text is passed on as it is, without fmt::format, so braces in it need no doubling. It
// promises rules that the library carries out, so a change to padding, growth or check values
// there has to be repeated here.
void PackCommand::Declare(CLI::App& command)
{
    SetHelp(command, "quarnet-cli pack DIR -o OUT [--keep-layout] [--json]", "build the image again from what unpack wrote",
            R"(Builds an image from DIR's manifest.json, block files and tail and writes it to OUT
("-": standard output, never a terminal; the report then goes to standard error).
With nothing changed, OUT is byte for byte the image unpacked, and pack says
"no change: identical to the unpacked image".

What may change: a block file's content and size, and a block's name, version and date
in the manifest (texts of up to 16 bytes). A block file shorter than before is filled up
to the block's old size with its padding byte (0xFF when it has none). A longer one
takes its room from the blocks after it: they move by the growth rounded up to the
chain's alignment (the largest power of two, at most 64 KiB, dividing every block's
position), and the last block gives up as much of its trailing padding; when it has too
little, pack refuses with the numbers. --keep-layout refuses any growth instead, saying
how many bytes are missing, for devices whose flash offsets are fixed. A length field
that equalled the span follows the new span. When the image's bytes 12-15 hold a check
value Quarnet recognises, it is computed anew for every changed block and every block
whose value covers a changed one; otherwise they are kept, and pack says once when a
changed block's are not zero.

Every block whose bytes differ from the unpacked image's is told on a line of its own,
with what changed: "changed block 1 "boot" at 0x00000000: check value 0x1A2B3C4D →
0x5E6F7081" (moved to, span, length, payload, name, version, date, texts edited in the
manifest, bytes 0-3, check value). The image built is read back before it is written: its
chain, its blocks and its check values must be as planned, or nothing is written. OUT is
written beside its name and renamed over it once complete. Files in DIR are read only
when they are regular files with no link at their name. Exit status 1 when the image
cannot be built.)");
    command.add_option("DIR", Directory, "the folder unpack wrote")->required();
    // Inside the command classes Output is this string member, which hides the class Output that
    // TellWritten, a free function, uses as a type.
    command.add_option("-o", Output, "the image file to write (\"-\": standard output)")->type_name("OUT")->required();
    command.add_flag("--keep-layout", KeepLayout, "refuse to move or resize any block");
    command.add_flag("--json", Json, R"(the report as one JSON object: {"file", "size", "identical",
"check_value_kept", "blocks": [{"number", "name", "changes", "before",
"after"}, ...]}; "changes" lists "moved", "resized" (its step
changed), "span", "length", "payload", "name", "version", "date",
"texts" (edited in the manifest), "word0" (bytes 0-3) and
"check value"; "before" and "after" are {"position", "span",
"length", "name", "version", "date", "word0", "word12"};
"check_value_kept" is true when no check value was recognised and a
changed block's bytes 12-15, not zero, were kept)");
}

int PackCommand::Run(Console& console) const
{
    // The target is settled before PackFolder starts, so "-o -" on a terminal is refused as a
    // usage error before the folder is read.
    const quarnet::EditOutput out = OutputTo(console, Output, Name());
    quarnet::PackOptions options;
    options.KeepLayout = KeepLayout;
    const quarnet::PackReport report = [&] {
        ProgressLine progress(console, "pack");
        return quarnet::PackFolder(Directory, out, progress, options);
    }();
    TellWritten(console, Output, Json, report, "identical to the unpacked image");
    return ExitSuccess;
}

// This help goes through fmt::format, so a literal brace added to it must be doubled. The size
// limit is filled in from the constant the code uses, and the shift by 20 turns bytes into MiB:
// 67108864 bytes would read as 64.
void ReplaceCommand::Declare(CLI::App& command)
{
    SetHelp(command,
            "quarnet-cli replace IMAGE (BLOCK | --number N) [FILE] -o OUT [--version TEXT] [--date TEXT] [--keep-layout] [--json] [--recompress]",
            "write a copy of the image with one block's payload or texts replaced",
            fmt::format(R"(Writes IMAGE to OUT with FILE as the payload of one block, by pack's rules of padding,
growth, check values and report; IMAGE itself is never changed, and an OUT that is IMAGE
is refused. BLOCK is the name of exactly one block; when names repeat, give --number N
(the # of info) instead, and no BLOCK. --version and --date set the block's texts (at
most 16 bytes); without FILE they are all that changes (with the check values that cover
them). FILE may be a pipe or "-" (standard input), read up to {size} MiB. OUT "-" is standard
output (never a terminal; the report then goes to standard error). --keep-layout refuses
a payload longer than its block's room instead of moving the blocks after it. The result
is read back before it is written; a payload that leaves the image as it was says
"no change". Exit status 1 when it cannot be built.

With --recompress, FILE is the block's content as extract --unpack writes it: it is
encoded in the block's current format by that format's own library, with the parameters
read from the stream there (gzip: name, mtime, OS and level class; xz: check, filters and
dictionary; lzma-alone: lc, lp, pb, dictionary, stated size or end marker; bzip2: block
size; zstd: checksum, window). replace reports the old and new stored sizes, and whether
the stream that was there is reproducible: what its own decoded bytes give, encoded again
with those parameters, byte for byte; a damaged stream there (corrupt, cut short) is
replaced all the same, with its header's parameters, and replace says why it could not be
decoded; a FILE that is itself a compressed stream is encoded all the same, with a
warning. Without it, when the block holds data of a known format and FILE is not of it
(gzip before, plain after), replace still writes OUT and warns on standard error.)",
                        fmt::arg("size", MaxEditImageSize >> 20)));
    command.add_option("IMAGE", ImageFile, "the image file")->required();
    // BLOCK and FILE share one list because the meaning of the first operand depends on --number,
    // which the parser cannot express. Check tests the number of operands and Run assigns them.
    command.add_option("OPERANDS", Operands, "BLOCK [FILE], or [FILE] with --number");
    command.add_option("--number", Number, "the block's chain number, the # of info")->type_name("N");
    command.add_option("-o", Output, "the image file to write (\"-\": standard output)")->type_name("OUT")->required();
    command.add_option("--version", Version, "the block's new version text")->type_name("TEXT");
    command.add_option("--date", Date, "the block's new date text")->type_name("TEXT");
    command.add_flag("--keep-layout", KeepLayout, "refuse to move or resize any other block");
    command.add_flag("--json", Json, "the report as one JSON object, as pack --json writes it");
    command.add_flag("--recompress", Recompress, R"(FILE is decoded content: encode it in the block's current
format (gzip, xz, lzma-alone, bzip2, zstd) with the parameters
of the stream there)");
}

void ReplaceCommand::Check() const
{
    // This is how many operands name the block: none with --number, otherwise one. One more may
    // follow as FILE, so "boot new.bin" is accepted by itself but refused together with --number
    // 3, where at most one operand is allowed.
    const std::size_t block = Number ? 0 : 1;
    if (Operands.size() < block || Operands.size() > block + 1)
        throw UsageError(Number ? "with --number give IMAGE and FILE only" : "give IMAGE, BLOCK and FILE (or --number N)",
                         Name());
    // At this point the operand count is valid, and a count equal to block means that no FILE was
    // given. That is enough only when a version or a date is to be set.
    if (Operands.size() == block && !Version && !Date)
        throw UsageError("give FILE, --version TEXT or --date TEXT: there is nothing to replace", Name());
}

int ReplaceCommand::Run(Console& console) const
{
    quarnet::ReplaceRequest request;
    request.ImageFile = AbsoluteFileName(ImageFile);
    // Must follow the same rule as in Check. The call to front() below is valid only because Check
    // has refused an empty list without --number.
    const std::size_t block = Number ? 0 : 1;
    if (Number)
        request.Block.Number = *Number;
    else
        request.Block.Name = Operands.front();
    // FILE is the last operand when there is one. For "boot new.bin" that is the second of two;
    // with --number it is the only one. For "boot" alone, 1 > 1 is false and PayloadFile stays
    // unset, so only the texts change.
    if (Operands.size() > block)
        request.PayloadFile = Operands.back();
    request.OutFile = OutputTo(console, Output, Name());
    request.Version = Version;
    request.Date = Date;
    request.KeepLayout = KeepLayout;
    request.Recompress = Recompress;
    const quarnet::PackReport report = quarnet::ReplaceBlock(request);
    TellWritten(console, Output, Json, report, "identical to " + Shown(ImageFile, ShowAs::Path));
    // Operands.back() stands for FILE in this warning and the next, so the library must set
    // FormatChanged and Recompressed->FileFormat only for a request that had a PayloadFile. Both
    // warnings come after OUT was written and leave the status at success.
    if (report.FormatChanged)
        console.Error(fmt::format("warning: the block held {} data and {} holds {}; it was put in as it is (give "
                                  "--recompress to encode it as {})",
                                  FormatName(report.FormatChanged->Before), Shown(Operands.back(), ShowAs::Path),
                                  report.FormatChanged->After == Format::None
                                      ? std::string("no known format")
                                      : std::string(FormatName(report.FormatChanged->After)) + " data",
                                  FormatName(report.FormatChanged->Before)));
    // The word "again" is added only when FILE's own format is the one it was encoded in, which
    // means that the data is now compressed twice in the same format.
    if (report.Recompressed && report.Recompressed->FileFormat != Format::None)
        console.Error(fmt::format("warning: {} already holds {} data; --recompress took it as decoded content and "
                                  "encoded it as {}{} (leave out --recompress to put it in as it is)",
                                  Shown(Operands.back(), ShowAs::Path), FormatName(report.Recompressed->FileFormat),
                                  FormatName(report.Recompressed->Format),
                                  report.Recompressed->FileFormat == report.Recompressed->Format ? " again" : ""));
    return ExitSuccess;
}

// The limits in this help are filled in from the constants that set them, so the text follows when
// they change. Its placeholders are named, and each name needs a matching fmt::arg at the end of
// the call.
void VerifyCommand::Declare(CLI::App& command)
{
    SetHelp(command, "quarnet-cli verify IMAGE... [--json | --jsonl] | verify IMAGE --fix -o OUT [--json]",
            "whether images are whole and consistent, and their repair",
            fmt::format(R"(Checks each IMAGE: the signature "SMT" at bytes 32 to 34; that the walk ends at the bound;
that every block lies inside the file; that the chain is a run of adjacent blocks; that
the device is known; each block's payload by its format's own checks, on a line of its
own ("payload"): gzip's CRC-32 and size, xz's block checks and index, zstd's content
checksum, bzip2's block and stream CRCs, lzma-alone decoded to its end, PNG's chunk CRCs,
JPEG from SOI to EOI, squashfs's bytes_used, cramfs's CRC, JFFS2's node header CRCs and
ELF's tables within the payload; a damaged stream (corrupt at a byte, or cut short) is a
failure, and streams are decoded within the bound info --content keeps (so many bytes
out per byte in, {payloads} distinct payloads, {seconds} s in all), one past it being a note, "not
checked"; and the check value in header bytes 12-15. One line per finding:
"IMAGE: ok|FAIL|note: what was found". A file that cannot be read is told on standard
error and the others are still checked. IMAGE may be a pipe or "-" (standard input).

When a block's span takes the walk away from the chain (to bytes that hold no header, or
by a step of 0, shorter than a header or wrapping around), verify names that block, where
its span leads, and the nearest header after it (every 64 bytes) from which a walk
reaches the bound through headers that fit, with the span that would reach it:
  block 4 "defaultdb" at 0x000B0000: span 0x00012345 leads to 0x000C2345, where no header
  is; a header that continues the chain is at 0x000C0000: span 0x00010000 would reach it
(at most {candidates} positions are looked at; it says when nothing fits).

Check values: Quarnet tries CRC-32 as zlib computes it and CRC-32/MPEG-2, over the
payload, over BlockLength bytes from byte 16, and over the whole block with bytes 12-15 as
zero, stored in either byte order. Only the blocks whose bytes 12-15 are not all zero
count: a scheme is recognised when it matches at least two of them and more than half of
them. The scheme is decided on a sample of at most {sample} such blocks spread over the chain,
and the CRC summed per image is bounded ({budget} MiB and eight times the file's size). verify
names the scheme once, with how many blocks match, then gives each block's stored and
computed value: "ok" where they match, "FAIL" where they do not, "note" for bytes 12-15
of zero (with the value they would hold) and for a block past that bound, not checked (a
note counts them).

--fix -o OUT writes a repaired copy of one IMAGE to OUT ("-": standard output, never a
terminal): every span whose repair is clear set to reach the header that continues the
chain (a span that leads off the chain's alignment, a step of 0, or one the block's own
check value confirms; a span that leads to a damaged header at the alignment is not
clear), then every check value of the recognised scheme that does not match set to the
one computed. Each change is listed as pack lists it. The copy must verify before it is
written (but for the device and the payloads, which --fix does not touch); IMAGE is
never changed. When a break cannot be repaired clearly, or no span or check value needs
repair (it then says what else fails), nothing is written and the status is 1.

Exit status 0 when all hold (with --fix: when the copy was written), 1 when any does not
or a file cannot be read.)",
                        fmt::arg("payloads", DefaultPayloadCount), fmt::arg("seconds", DefaultPayloadTime.count()),
                        fmt::arg("candidates", GroupedNumber(MostContinuationCandidates)), fmt::arg("sample", CheckSampleSize),
                        fmt::arg("budget", CheckBudgetBase >> 20)));
    // "Eight times" is written out as a word and cannot be filled in like the other limits. This
    // stops the build when the constant changes, so that the sentence is changed with it.
    static_assert(CheckBudgetPerImageByte == 8, "verify's help says \"eight times the file's size\"");
    command.add_option("IMAGE", ImageFiles, "the image files")->required();
    command.add_flag("--json", Json, R"(one JSON object: {"images": [{"file", "ok",
"findings": [{"check", "status", "text"}, ...]}, ...]};
"status" is "ok", "fail" or "note"; a block's check value
finding also has "block", "stored" and "computed", a payload
finding "block" and "format". With
--fix: the report as pack --json writes it.)");
    // The exclusion looks up "--json" by name among the options already declared, so that flag
    // must be added before this one. CLI11 then refuses the two together whichever comes first on
    // the command line.
    command
        .add_flag("--jsonl", JsonLines, R"(each image's object ({"file", "ok", "findings"}) compact on one
line of its own)")
        ->excludes("--json");
    command.add_flag("--fix", Fix, "write a copy with check values and clear spans repaired to OUT");
    // Not marked as required, because -o is needed only with --fix; Check enforces this in both
    // directions.
    command.add_option("-o", Output, "with --fix: the image file to write (\"-\": standard output)")->type_name("OUT");
}

void VerifyCommand::Check() const
{
    // An empty Output stands for "-o was not given". With the test after it, --fix and -o are
    // accepted only as a pair.
    if (Fix && Output.empty())
        throw UsageError("--fix needs -o OUT: the image itself is never changed", Name());
    if (!Fix && !Output.empty())
        throw UsageError("-o OUT goes with --fix", Name());
    if (Fix && ImageFiles.size() != 1)
        throw UsageError("--fix repairs one IMAGE at a time", Name());
    // --json stays allowed with --fix, where TellWritten writes the same kind of report as for
    // pack.
    if (Fix && JsonLines)
        throw UsageError("--fix writes no --jsonl", Name());
}

int VerifyCommand::RunFix(Console& console) const
{
    // Check has made sure that there is exactly one image, so front() is valid and no other
    // operand is dropped.
    const std::string& image = ImageFiles.front();
    const quarnet::EditOutput out = OutputTo(console, Output, Name());
    // "-" is passed on unchanged because it means standard input; made absolute, it would name a
    // file called "-" in the working folder.
    const quarnet::FixReport fixed = quarnet::FixImage(image == "-" ? image : AbsoluteFileName(image), out);
    // The result is moved into a PackReport so that TellWritten can print it as it does for pack
    // and replace. Only the size and the changes are filled in; the other fields keep their
    // defaults.
    quarnet::PackReport report;
    report.Size = fixed.Size;
    report.Changes = fixed.Changes;
    TellWritten(console, Output, Json, report, "");
    return ExitSuccess;
}

int VerifyCommand::Run(Console& console) const
{
    if (Fix)
        return RunFix(console);
    int status = ExitSuccess;
    std::optional<JsonDocument> json;
    // The document is opened before the first image and closed after the loop. When no file can be
    // read, the output is still one whole object with an empty "images" array.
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
        // Counted at the start of the round, because a file that cannot be read leaves through
        // continue and would otherwise be missing from the progress.
        progress.Advance(1);
        // Only reading the image is this file's own trouble; a failed write to standard
        // output ends the batch.
        std::optional<quarnet::VerifyReport> checked;
        const std::string absolute = file == "-" ? file : AbsoluteFileName(file);
        try {
            checked = quarnet::VerifyImage(absolute);
        } catch (const std::exception& error) {
            console.Error(ErrorText(error));
            // The failure is remembered and never reset by a later image that holds. The
            // unreadable file gets no entry in the JSON output; it is told only on standard error.
            status = ExitFailure;
            continue;
        }
        // The optional was declared outside the try block so that the report outlives it. It holds
        // a value here, since the catch branch goes on to the next file.
        const quarnet::VerifyReport& report = *checked;
        if (!report.AllHold())
            status = ExitFailure;
        if (json) {
            json->Inline([&](JsonLineWriter& line) { PutVerifyObject(line, absolute, report); });
        } else if (JsonLines) {
            // Each image gets a new writer, so every line is a complete JSON value of its own and
            // can be read without the others. EndLine then ends the line.
            JsonOutputStream stream(console.Out);
            JsonLineWriter line(stream);
            PutVerifyObject(line, absolute, report);
            console.Out.EndLine();
        } else {
            for (const quarnet::VerifyFinding& finding : report.Findings) {
                console.Out.Print("{}: {}: ", Shown(file, ShowAs::Path), StatusWord(finding.Status));
                PutShown(console.Out, finding.Text);
                console.Out.EndLine();
            }
        }
    }
    // Closes in reverse order what was opened before the loop: the array, the object, then the
    // document.
    if (json) {
        json->Document().EndArray();
        json->Document().EndObject();
        json->End();
    }
    return status;
}

} // namespace quarnet
