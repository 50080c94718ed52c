/*
 * Carries out the extract command, from its options to the blocks written as files or to standard
 * output. Declare binds the options, Check refuses combinations that make no sense, and Run then
 * loads the image, plans the whole output and holds that plan against a WriteBudget before the
 * first byte is written. The same budget is charged again during writing, through callbacks for
 * files and through StandardOutput for a pipe. ExtractReport turns what the BlockWriter meets into
 * messages. A failure with one block is remembered in the exit status while the others go on, but
 * a passed limit ends the run.
 */
#include "cli/ExtractCommand.h"

#include "extract/BlockSelection.h"
#include "extract/BlockWriter.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/ErrorText.h"
#include "extract/ExtractBlock.h"
#include "extract/ExtractPart.h"
#include "extract/ExtractPlan.h"
#include "cli/HelpFormatter.h"
#include "cli/HexText.h"
#include "cli/PlainStyle.h"
#include "cli/ProgressLine.h"
#include "image/ByteRange.h"
#include "image/Image.h"
#include "platform/stream/FileNames.h"
#include "platform/stream/OutputIsInput.h"
#include "platform/stream/StandardOutput.h"
#include "cli/ShownText.h"
#include "map/MapTexts.h"
#include "platform/stream/WorkingDirectory.h"
#include "cli/WriteBudget.h"
#include "image/WalkChain.h"
#include "formats/FormatEnd.h"
#include "formats/StreamDecoder.h"
#include "cli/ClosestName.h"

#include "platform/stream/FileError.h"
#include "platform/terminal/Terminal.h"

#include <fmt/format.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quarnet {

namespace {

// A stream that could not be unpacked: where a corrupt one was rejected and the library's
// message, or why a stream cut short could not be.
std::string UnpackErrorText(const EUnpackError& error)
{
    // Without a position from the library there is only the exception's own message. With one, the
    // text reads like "gzip: corrupt at byte 5,012: incorrect data check", and the library's
    // message goes through Shown.
    if (!error.Error())
        return error.what();
    return fmt::format("{}: corrupt at byte {}: {}", FormatName(error.Format()), GroupedNumber(error.Error()->Offset),
                       Shown(error.Error()->Message));
}

// --trim (and --unpack, which writes the trimmed payload of no stream) of a corrupt stream.
std::string CorruptTrimWarning(const DataEnd& trim)
{
    // Callers test trim.Corrupt() first: both it and trim.Format are dereferenced here without a
    // check.
    return fmt::format("warning: its {} stream is corrupt at byte {}: {}; the whole payload up to its padding was "
                       "written, since where the data ends is not known",
                       FormatName(trim.Format->Format), GroupedNumber(trim.Corrupt()->Offset), Shown(trim.Corrupt()->Message));
}

// A block of span 0, which extract writes as Save Block does, though the chain steps past it
// by its length: said, so that an empty file is not taken for a fault, nor for all the block
// holds.
std::string SpanNotice(std::string_view name, const BlockHeader& header, std::string_view written)
{
    // The last argument lets one text serve both destinations: "the file is empty" for a file and
    // "nothing was written" for standard output. The name comes apart from the header because some
    // callers build a header with no name in it.
    return fmt::format("block {} at {} has a span of 0, and a block is written up to its span, as Save Block writes it: "
                       "{}; the chain steps past it by its length, {} bytes (unpack writes its payload up to the next "
                       "header)",
                       Quoted(name), Hex32{header.Pos}, written, GroupedNumber(header.Length));
}

std::string RefusalText(std::string_view name, std::uint32_t pos)
{
    return fmt::format("refused the block {} at {}: {}", Quoted(name), Hex32{pos}, FileNameRefusal(name));
}

// Tells on standard output each file written, and on standard error what went wrong or
// what the trimming could not be sure of.
class ExtractReport : public BlockWriteReport {
public:
    // Keeps a reference to the console, which must outlive the report.
    ExtractReport(Console& console, bool unpack, bool human)
        : console_(console)
        , unpack_(unpack)
        , human_(human)
    {
    }

    void Wrote(const std::string& fileName, const BlockHeader& header, const PartWritten& written) override
    {
        // The line for a written file goes to standard output, and the doubts about its content go
        // to standard error, so a list of files taken from standard output holds no warnings.
        console_.Out.Print("wrote {} ({})", Shown(fileName), SizeText(written.Bytes, human_));
        // The qualified call below is needed: the member function of the same name hides the free
        // one inside this class, and an unqualified call would not find it.
        console_.Out.EndLine();
        // A span shorter than the step holds nothing to decode: SpanShorterThanStep's notice
        // tells why, and the chain's bytes may well be compressed.
        if (unpack_ && written.UnpackedFrom == Format::None && !quarnet::SpanShorterThanStep(header))
            console_.Error(fmt::format("{}: the payload is in no compressed format; it was written as --trim writes it",
                                       Shown(fileName)));
        // A decoded stream ended where its decoder said, so the trimming has something to tell
        // only when nothing was unpacked.
        if (written.UnpackedFrom == Format::None)
            TellTrim(fileName, written.Trim);
    }

    void SpanShorterThanStep(const std::string& fileName, std::string_view blockName, const BlockHeader& header) override
    {
        console_.Error(Shown(fileName) + ": " + SpanNotice(blockName, header, "the file is empty"));
    }

    void NotUnpacked(std::string_view blockName, std::uint32_t pos, const EUnpackError& error) override
    {
        // For a file the outcome is that none was written; WriteToStdout has its own wording for
        // the same error, since its bytes may be gone already.
        console_.Error(fmt::format("cannot unpack the payload of block {} at {}: {}; no file was written",
                                   Quoted(blockName), Hex32{pos}, UnpackErrorText(error)));
    }

    void NotWritten(const EPlatformError& error) override { console_.Error(ErrorText(error)); }

    void Stopped(const EPlatformError& firstFailure, std::uint64_t notWritten) override
    {
        // The count includes the file that failed, which is why the message says so: with
        // notWritten 1 it reads "1 file was not written, that one included".
        console_.Error(fmt::format("{}; extract stopped there: {} {} not written, that one included",
                                   ErrorText(firstFailure), notWritten, notWritten == 1 ? "file was" : "files were"));
    }

private:
    // What --trim could not be sure of goes to standard error; the file is written all the same.
    void TellTrim(const std::string& fileName, const DataEnd& trim) const
    {
        // Stays empty when no format was recognised; the last message below, which is the one for
        // that case, does not use it.
        const std::string_view format = trim.Format ? FormatName(trim.Format->Format) : std::string_view();
        // At most one message is given for a file, and the order decides which: corrupt data comes
        // before data cut short, and both before any doubt about the padding. An end that was not
        // found is told only when trimming may have cut data. A payload that matches no branch is
        // trimmed without a word.
        if (trim.Corrupt())
            console_.Error(fmt::format("{}: {}", Shown(fileName), CorruptTrimWarning(trim)));
        else if (trim.CutShort())
            console_.Error(fmt::format("{}: the payload ends before the end its {} data states: the data is cut short",
                                       Shown(fileName), format));
        else if (trim.EndNotFound() && trim.MayHaveCutData)
            console_.Error(fmt::format("{}: its {} stream's end was not found within {} bytes unpacked per byte; the "
                                       "trailing padding was cut (--unpack decodes it whole)",
                                       Shown(fileName), format, MaxUnpackedPerPackedByte));
        else if (trim.MayHaveCutData && !trim.EndNotFound())
            console_.Error(fmt::format("{}: no known format tells where the data ends; the trailing padding was cut, and "
                                       "the data's own last bytes may have been 0x00 or 0xFF among it",
                                       Shown(fileName)));
    }

    Console& console_;
    bool unpack_;
    bool human_;
};

// Numbered: one extraction walk writes every block the selection takes to a file of its
// own. False when a block taken was not written.
bool WriteNumbered(Console& console, BlockWriter& writer, Image& image, BlockSelection& selection)
{
    // Starts true and only ever turns false, so one success after a failure cannot hide it.
    bool allWritten = true;
    // The walk calls the first function for a block it takes and the second for one whose name is
    // refused. Names come straight from the header here, while WritePlanned takes them from the
    // plan.
    WalkTakenBlocks(image, selection, [&](std::uint32_t chainNumber, const BlockHeader& header) {
        const std::string fileName = BlockFileName(chainNumber, header.Name.View(), true);
        // The write stands on the left of && on purpose: with the operands swapped, one failed
        // block would make the operator skip the writing of every later one.
        allWritten = writer.Write(header, header.Name.View(), fileName) && allWritten;
    }, [&](const BlockHeader& header) {
        console.Error(RefusalText(header.Name.View(), header.Pos));
        allWritten = false;
    });
    return allWritten;
}

// By name: writes the files the plan holds, each once, from the last block of its name.
// False when a file was not written or a name was refused.
bool WritePlanned(Console& console, BlockWriter& writer, const ExtractPlan& plan)
{
    // Refused names are told first and already make the result false, but the files of the plan
    // are still written.
    for (const RefusedBlock& block : plan.Refused)
        console.Error(RefusalText(block.Name, block.Pos));
    bool allWritten = plan.Refused.empty();
    for (const PlannedFile& file : plan.Files) {
        const std::string fileName = BlockFileName(file.ChainNumber, file.Name, false);
        // The header is rebuilt from the plan with its name left empty, so the name has to be
        // passed as an argument of its own.
        if (!writer.Write(BlockHeader{file.Pos, file.Span, file.Length, {}}, file.Name, fileName)) {
            allWritten = false;
            // A file that was not written holds nothing, so the notice about the blocks it
            // replaces must not follow.
            continue;
        }
        if (file.Skipped == 0)
            continue;
        // With blocks 2, 5 and 7 all named "logo", ChainNumber is 7, FirstSkipped 2 and Skipped 2,
        // which reads "2 earlier blocks of that name, from block 2 on,". With only 2 and 7 it
        // reads "block 2".
        const std::string earlier = file.Skipped == 1
            ? fmt::format("block {}", file.FirstSkipped)
            : fmt::format("{} earlier blocks of that name, from block {} on,", file.Skipped, file.FirstSkipped);
        console.Error(fmt::format("{} holds block {} {}, which replaces {} (--numbered keeps each)", Shown(fileName),
                                  file.ChainNumber, Quoted(file.Name), earlier));
    }
    return allWritten;
}

// The distinct names of the image's blocks, in chain order, from the image as loaded.
std::vector<std::string> NamesOf(Image& image)
{
    // The vector keeps the order and the set finds repeats: a chain of boot, logo, boot gives
    // boot, logo. The name is copied into the set before it is moved into the vector, so both own
    // their text.
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    WalkChain(image, Reload::None(), [&](const BlockHeader& header) {
        std::string name(header.Name.View());
        if (seen.insert(name).second)
            names.push_back(std::move(name));
    });
    return names;
}

// "no block named "LOGO" in IMAGE; did you mean "logo"? (its blocks: "boot", "logo")". An
// image may hold half a million names: the first few are enough to show what they are like.
std::string NoBlockNamed(const std::string& name, const std::string& imageFileName,
                         const std::vector<std::string>& names)
{
    // The asked name and the suggestion are quoted, so an empty or odd name can still be seen in
    // the message.
    std::string message = "no block named " + Quoted(name) + " in " + Shown(imageFileName, ShowAs::Path);
    if (const std::optional<std::string> close = quarnet::ClosestName(name, names))
        message += "; did you mean " + Quoted(*close) + "?";
    constexpr std::size_t Listed = 20;
    message += " (its blocks: ";
    // Stops at the shorter of the list and the limit: 25 names give 20 quoted ones and " and 5
    // more", while exactly 20 give no such ending.
    for (std::size_t i = 0; i < names.size() && i < Listed; ++i)
        message += (i == 0 ? "" : ", ") + Quoted(names[i]);
    if (names.size() > Listed)
        message += fmt::format(" and {} more", names.size() - Listed);
    // Keeps the bracket from being empty for a chain without blocks.
    if (names.empty())
        message += "none";
    return message + ")";
}

// "no block 9 in IMAGE: its chain holds blocks 1 to 5", for each number past the chain.
// False when there was one.
bool TellUnmetNumbers(Console& console, const std::string& imageFileName, Image& image, const BlockSelection& selection)
{
    // The selection must have been through a walk before it can say which numbers were not met;
    // both callers come here after PlanExtract has used it.
    const std::vector<std::uint32_t> unmet = selection.UnmetNumbers();
    if (unmet.empty())
        return true;
    std::size_t count = 0;
    // Counts each block of the chain, chosen or not, since the message gives the range of valid
    // numbers. The walk is made only after the test above, so a run with nothing unmet does not
    // pay for it.
    WalkChain(image, Reload::None(), [&](const BlockHeader&) { ++count; });
    for (const std::uint32_t number : unmet)
        console.Error(fmt::format("no block {} in {}: its chain holds blocks 1 to {}", number,
                                  Shown(imageFileName, ShowAs::Path), count));
    return false;
}

// Standard output as the place a part goes: every byte counted against the budget first.
class StandardOutput : public PartOutput {
public:
    StandardOutput(Console& console, WriteBudget& budget)
        : console_(console)
        , budget_(budget)
    {
    }
    void Open(std::string_view, const FileIdentity& image) override
    {
        // This check comes before anything is written, since output sent into the image would
        // change the very bytes still to be read.
        RefuseStandardOutputThatIsInput(ImageBeingRead(image));
        // The stream is opened in the budget before Write charges any bytes to it. The binary mode
        // set next matters where a text stream would translate line feeds, as on Windows, and
        // would alter the payload.
        budget_.StartStream("standard output");
        MakeStandardOutputBinary();
    }
    // Each piece goes out at once, as a file's would: held until the end, a bomb's output
    // would take its size in memory and the pipe would wait for all of it.
    void Write(std::span<const std::uint8_t> bytes) override
    {
        // Charged before the bytes are put out: when the budget throws, the piece that would pass
        // the limit has not reached the stream.
        budget_.Take(bytes.size());
        console_.Out.Put(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        console_.Out.Flush();
    }
    void Close() override { console_.Out.Flush(); }

private:
    Console& console_;
    WriteBudget& budget_;
};

} // namespace

void ExtractCommand::Declare(CLI::App& command)
{
    // The help text is a format string, so a literal brace added to it must be doubled or it is
    // read as a field. The limits are filled in from the constants the code uses, which keeps the
    // text right when they change; the shift by 30 turns bytes into GiB.
    SetHelp(command, "quarnet-cli extract IMAGE (NAME... | --number N... | --all) [-C DIR] [--numbered] [--payload [--trim] [--unpack] [--ext auto]] [--stdout] [--max-bytes SIZE] [--max-files N] [--human]",
            "write blocks to NAME.bin files",
            fmt::format(R"(Does what Save Block does in the window: walks the chain of a recognised IMAGE, reading
the file again at every step, and writes each block whose name is one of the NAMEs (or
every block, with --all) to NAME.bin: the block's span from its header on, or fewer bytes
when the file ends sooner. --number N (repeatable, with or without NAMEs) takes the block
of chain number N, the # of info, whatever its name. One line on standard output tells
each file written. A block whose span is 0, which the walk steps past by its length,
gives an empty file, as in the window, and standard error says so (unpack takes its
payload up to the next header).

Blocks of the same name all go to one file, which ends up holding the last of them, as in
the window: only that last block is written, and standard error tells which earlier blocks
it stands in for, by chain number. With --numbered every block gets a file of its own,
NN-NAME.bin, NN its chain number (the # of info, at least two digits): 03-logo.bin.

With --payload only the block's payload is written: the bytes after its 64-byte header up
to its span, as far as the file holds them, which is what a block carries (a kernel, a
file system, a picture). --trim writes it only up to where its data ends, as "Data size"
of info --content counts it: by its format (a gzip stream, a file system...), else
without its trailing run of 0x00 or 0xFF padding; standard error says when the data is
cut short, when the padding may have held the data's own last bytes, and when a
compressed stream's end was not found within {ratio} bytes unpacked per byte.

--unpack (with --payload) writes a gzip, xz, LZMA, bzip2 or zstd payload decoded by its
own library: a payload whose first bytes are such a stream's header is decoded once, up
to where its streams end (not the padding after them), however far that is, also when
info --content did not find that end. A payload in none of these formats is written as
--trim writes it, and a line on standard error says it was not compressed: only one
whose first bytes pass no format's strict header check is. The bytes unpacked count against
--max-bytes and the destination's free space as they are produced, so a stream that
unpacks to more stops there, and its file is not kept. A stream that is corrupt ("gzip:
corrupt at byte 5,012: incorrect data check") or cut short is an error naming the block,
where and the library's message, however soon the damage comes; no part of its file is
kept, an earlier file of its name stays, and the exit status is 1. --trim keeps such a
payload whole up to its padding and warns.

--ext auto (with --payload) names each file by what it holds instead of NAME.bin: .gz,
.xz, .lzma, .bz2, .zst, .jpg, .png, .elf, .squashfs, .cramfs or .jffs2 by its format;
.txt when its first 64 KiB are text by a simple printable check (printable ASCII, tab,
line feed, carriage return, and bytes from 0x80 up; no other control byte); else .bin.
With --unpack, by what was unpacked: an ELF file unpacked from LZMA is NAME.elf.

--stdout writes the one block NAME names, or --number N chooses, (its part, as the options
above choose) to standard output instead of a file, for a pipe; it is refused with --all,
-C, --numbered or --ext, when several blocks have that name, and when standard output is
a terminal.

Before writing anything, extract adds up what it will write: the bytes, the files, and
the disk they take (each file rounded up to whole blocks of the destination's file
system, at least one). When that is more than --max-bytes ({bytes} GiB unless raised) or
--max-files ({files} unless raised), or more disk or files than the destination's file
system has free, it writes nothing and says how much it would have written (with --trim,
before trimming). A chain of overlapping blocks can otherwise ask for terabytes from a
2 MiB image, and a chain of tiny blocks for half a million files.
The same limits hold while it writes: should the image change meanwhile, extract stops
before the first byte past a limit, leaves no part of that file (an earlier file of its
name stays), says so, and ends with status 1. The first "No space left on device" (or
"Disk quota exceeded") also ends the writing, with one message telling how many files
were not written.

Each file is written beside its name and renamed over it once complete: a symbolic link
of that name is replaced, never followed, and a failure leaves the earlier file as it was.
An existing directory, FIFO, socket or device of that name is refused, and so is a file
you may not write, one that no one may write, and an output that would be the image itself.

A name may be empty ("" writes .bin). Give names that begin with "-" after "--". Names
holding \, / or : are refused. A --number past the chain's last block is told as a NAME
that matches no block is.

A block that cannot be written is reported on standard error and the others are still
written. Exit status 1 when IMAGE is not a recognised image (nothing is written), when a
NAME matches no block, when a block could not be written or its name was refused, or when
a limit stopped it.

Sizes are in bytes; with --human in K, M and G as ls -h writes them. When standard error
is a terminal and the work takes more than a second, a line there shows how far it has
come (files written, or bytes unpacked, and the rate); it is erased at the end.)",
                        fmt::arg("ratio", MaxUnpackedPerPackedByte), fmt::arg("bytes", DefaultMaxExtractBytes >> 30),
                        fmt::arg("files", DefaultMaxExtractFiles)));
    command.add_option("IMAGE", ImageFile, "the image file")->required();
    command.add_option("NAME", Names, "the names of the blocks to extract");
    command.add_flag("--all", All, "extract every block of the chain");
    // Chain numbers start at 1, so the range check refuses 0 while the command line is parsed. The
    // empty description keeps the range out of the help.
    command.add_option("--number", Numbers, "extract the block of chain number N, the # of info\n(repeatable)")
        ->type_name("N")
        ->allow_extra_args(false) // one value each time, so a NAME after it stays a NAME
        ->check(CLI::Range(1U, 0xFFFFFFFFU).description(""));
    command.add_flag("--numbered", Numbered, "write each block to NN-NAME.bin, NN its chain number");
    command.add_flag("--payload", Payload, "write only the payload: the bytes after the block's 64-byte header");
    command.add_flag("--trim", Trim, "with --payload, only up to where the data ends (by its format, else before the padding)");
    command.add_flag("--unpack", Unpack, "with --payload, decode a gzip, xz, lzma, bzip2 or zstd payload\n(any other is written as --trim writes it)");
    command.add_option("--ext", Extension, "with --payload, KIND auto names each file by its content\n(.gz, .elf, .txt...); bin, the default, names it NAME.bin")
        ->type_name("KIND")
        ->check(CLI::IsMember({"bin", "auto"}).description(""));
    command.add_flag("--stdout", ToStdout, "write the one block named to standard output (never to a terminal)");
    // Suffixes are taken as powers of 1024, because AsSizeValue is given false: "2G" becomes
    // 2,147,483,648.
    command.add_option("--max-bytes", MaxBytes, fmt::format("write at most SIZE bytes in all (default {}G);\nK, M, G, T are powers of 1024", DefaultMaxExtractBytes >> 30))
        ->type_name("SIZE")
        ->transform(CLI::AsSizeValue(false).description(""));
    command.add_option("--max-files", MaxFiles, fmt::format("write at most N files in all (default {})", DefaultMaxExtractFiles))->type_name("N");
    // Stored through a function so that Directory stays unset without the option, which Check and
    // Run use to tell whether it was given. Given twice, the last one counts; without that policy
    // the parser would refuse the repeat.
    command.add_option_function<std::string>(
               "-C", [this](const std::string& dir) { Directory = dir; },
               "write the files into DIR instead of the working directory;\nDIR is made when missing (its parent must exist)")
        ->type_name("DIR")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    command.add_flag("--human", Human, "sizes in K, M, G (powers of 1024) as ls -h writes them");
}

void ExtractCommand::Check() const
{
    // The first two tests leave exactly one way of choosing: some names or numbers, or the whole
    // chain. Selection relies on this, since it ignores names and numbers when All is set.
    if (Names.empty() && Numbers.empty() && !All)
        throw UsageError("name the blocks to extract, give --number N, or give --all", Name());
    if ((!Names.empty() || !Numbers.empty()) && All)
        throw UsageError("give block names or numbers, or --all, not both", Name());
    if (Trim && !Payload)
        throw UsageError("--trim trims the payload: give --payload too", Name());
    if (Unpack && !Payload)
        throw UsageError("--unpack unpacks the payload: give --payload too", Name());
    if (Extension == "auto" && !Payload)
        throw UsageError("--ext auto names payloads by their content: give --payload too", Name());
    if (ToStdout) {
        // Names and numbers are counted together: "logo" alone passes, and so does --number 3
        // alone, but both at once make 2 and are refused even if they mean the same block.
        // WriteToStdout depends on this when it takes the first planned file.
        if (All || Names.size() + Numbers.size() != 1)
            throw UsageError("--stdout writes one block: name exactly one (or give one --number), without --all", Name());
        if (Numbered || Directory || Extension != "bin")
            throw UsageError("--stdout writes no file: leave out --numbered, -C and --ext", Name());
    }
}

ExtractPart ExtractCommand::Part() const
{
    if (!Payload)
        return ExtractPart::Block;
    // Unpack asks for the trimmed part even without --trim, since a payload in no compressed
    // format is written as --trim writes it.
    return Trim || Unpack ? ExtractPart::TrimmedPayload : ExtractPart::Payload;
}

PartRequest ExtractCommand::Request() const
{
    // The plan needs the part alone; the writing also has to know whether to decode and whether to
    // name files by content.
    return {Part(), Unpack, Extension == "auto"};
}

BlockSelection ExtractCommand::Selection() const
{
    // Makes a new selection at each call, which Run uses to give its second walk a fresh one.
    return All ? BlockSelection::Everything() : BlockSelection::Chosen(Names, Numbers);
}

int ExtractCommand::Run(Console& console) const
{
    ProgressLine progress(console, "extract");
    // Bytes of a block on a terminal could drive it: they go only to a pipe or a file.
    if (ToStdout && IsTerminal(StandardStream::Output)) {
        console.Error("standard output is a terminal; extract --stdout writes binary data only to a pipe or a file "
                      "(add \"| ...\" or \"> FILE\")");
        return ExitFailure;
    }
    // Made absolute before the change of directory below: the writer opens the image by this name
    // later, and a relative one would then be looked up inside DIR.
    const std::string imageFileName = AbsoluteFileName(ImageFile);
    Image image;
    image.LoadImage(imageFileName);
    if (!image.HasSignature()) {
        console.Error(Shown(imageFileName, ShowAs::Path) +
                      " is not a recognised image (bytes 32 to 34 do not hold \"SMT\"); nothing is extracted");
        return ExitFailure;
    }
    // Made only once there is something to put in it.
    if (Directory) {
        MakeDirectory(*Directory);
        ChangeDirectory(*Directory);
    }
    // This selection goes through the planning walk and is kept, since the unmet names and numbers
    // are read from it at the end.
    BlockSelection selection = Selection();
    // What will be written is known before a byte is: a hostile chain of overlapping blocks
    // can ask for terabytes from a 2 MiB image.
    // The plan is the early refusal only: the image may be replaced before the writing walk,
    // so the budget holds what is written to the same limits as it goes.
    WriteBudget budget(MaxBytes, MaxFiles, FolderRoom::Of("."));
    // The free room was taken for "." after the change of directory, so it is that of the
    // destination. Its block size goes into the plan, where the disk use of each file is rounded
    // up.
    const ExtractPlan plan = PlanExtract(image, selection, Numbered, Part(), budget.BlockSize());
    if (const std::optional<std::string> refusal = budget.RefusePlan(plan.Total)) {
        console.Error(*refusal);
        return ExitFailure;
    }
    if (ToStdout)
        return WriteToStdout(console, imageFileName, image, plan, selection, budget);
    // How much a stream unpacks to is not known from the plan, so that stage has a total of 0 and
    // counts bytes; otherwise the number of planned files is the total.
    if (Unpack)
        progress.Stage("unpacking", 0, WorkUnit::Bytes);
    else
        progress.Stage("writing", plan.Total.Files, WorkUnit::Files);
    ExtractReport report(console, Unpack, Human);
    // The two callbacks hold the budget by reference, so it must live longer than the writer, as
    // must the report and the progress line. They charge a file as it starts and its bytes as they
    // are produced.
    BlockWriter writer(imageFileName, Request(),
                       {[&budget](const std::string& name) { budget.StartFile(name); },
                        [&budget](std::size_t bytes) { budget.Take(bytes); }},
                       report, progress);
    bool allWritten = true;
    try {
        if (Numbered) {
            // The numbered walk chooses its blocks afresh, so it gets a selection that no walk has
            // used, and the marks left by the planning walk stay as they are for the messages
            // below.
            BlockSelection again = Selection();
            allWritten = WriteNumbered(console, writer, image, again);
        } else {
            allWritten = WritePlanned(console, writer, plan);
        }
    } catch (const EWriteLimit& stop) {
        // A limit ends the run at once: nothing after the loop is done, so unmet names are not
        // told in this case.
        console.Error(stop.what());
        return ExitFailure;
    }
    writer.Finish();
    // Unmet names and numbers are told after the writing, so a mistyped name does not keep the
    // other blocks from being written, but it still turns the exit status to failure.
    const std::vector<std::string> unmet = selection.Unmet();
    if (!unmet.empty()) {
        // Collected once for all unmet names, and only when there is one, because it takes another
        // walk over the chain.
        const std::vector<std::string> names = NamesOf(image);
        for (const std::string& name : unmet)
            console.Error(NoBlockNamed(name, imageFileName, names));
        allWritten = false;
    }
    if (!TellUnmetNumbers(console, imageFileName, image, selection))
        allWritten = false;
    return allWritten ? ExitSuccess : ExitFailure;
}

} // namespace quarnet

namespace quarnet {

int ExtractCommand::WriteToStdout(Console& console, const std::string& imageFileName, Image& image,
                                  const ExtractPlan& plan, const BlockSelection& selection, WriteBudget& budget) const
{
    // A refused name stops this path too, although no file name is needed for a pipe, so a block
    // is accepted or refused alike for both destinations.
    for (const RefusedBlock& block : plan.Refused)
        console.Error(RefusalText(block.Name, block.Pos));
    if (!plan.Refused.empty())
        return ExitFailure;
    // With nothing planned and nothing refused, the name or number met no block, so the messages
    // of Run's last steps are given here. Check allows one name at most, so the names are
    // collected no more than once.
    if (plan.Files.empty()) {
        for (const std::string& name : selection.Unmet())
            console.Error(NoBlockNamed(name, imageFileName, NamesOf(image)));
        TellUnmetNumbers(console, imageFileName, image, selection);
        return ExitFailure;
    }
    const PlannedFile& file = plan.Files.front();
    // Files keep the last block of a name, but a pipe refuses to choose: blocks 2, 5 and 7 named
    // "logo" have Skipped 2 and give "3 blocks are named "logo" (chain numbers 2 to 7)".
    if (file.Skipped > 0) {
        console.Error(fmt::format("{} blocks are named {} (chain numbers {} to {}); --stdout writes one block, so "
                                  "nothing was written (extract --numbered writes each to a file)",
                                  file.Skipped + 1, Quoted(file.Name), file.FirstSkipped, file.ChainNumber));
        return ExitFailure;
    }
    StandardOutput output(console, budget);
    try {
        // The image is read again by its name, at the position and span the plan holds, and the
        // pieces reach the pipe through output as they are produced.
        const PartWritten written = WritePart(imageFileName, file.Pos, file.Span, Request(), output);
        const BlockHeader header{file.Pos, file.Span, file.Length, {}};
        // As in ExtractReport::Wrote, a span shorter than the step leaves nothing to decode, so
        // the notice about the span takes the place of the one about the format.
        const bool spanShort = SpanShorterThanStep(header);
        if (Unpack && written.UnpackedFrom == Format::None && !spanShort)
            console.Error("the payload is in no compressed format; it was written as --trim writes it");
        if (written.UnpackedFrom == Format::None && written.Trim.Corrupt())
            console.Error(CorruptTrimWarning(written.Trim));
        if (spanShort)
            console.Error(SpanNotice(file.Name, header, "nothing was written"));
    } catch (const EUnpackError& error) {
        // Pieces are flushed as they come and cannot be taken back, so the message warns that the
        // output is incomplete; the failing status lets a script tell it from a whole payload.
        console.Error(fmt::format("cannot unpack the payload of block {} at {}: {}; what went to standard output is "
                                  "incomplete",
                                  Quoted(file.Name), Hex32{file.Pos}, UnpackErrorText(error)));
        return ExitFailure;
    } catch (const EWriteLimit& stop) {
        console.Error(stop.what());
        return ExitFailure;
    }
    return ExitSuccess;
}

} // namespace quarnet
