#include "ExtractCommand.h"

#include "BlockSelection.h"
#include "CommandLine.h"
#include "Console.h"
#include "ErrorText.h"
#include "ExtractBlock.h"
#include "ExtractPart.h"
#include "ExtractPlan.h"
#include "HelpFormatter.h"
#include "HexText.h"
#include "Image.h"
#include "PlatformError.h"
#include "ShownText.h"
#include "WorkingDirectory.h"
#include "WriteBudget.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

std::string RefusalText(std::string_view name, std::uint32_t pos)
{
    return fmt::format("refused the block {} at {}: a name holding \\, / or : cannot be a file name", Quoted(name),
                       Hex32{pos});
}

// Writes the part of one block to its file and tells it on standard output. A file that
// cannot be written is told on standard error, and false returned, so that one bad name
// costs only its own file.
bool WriteBlockFile(Console& console, const std::string& image, std::uint32_t pos, std::uint32_t span,
                    ExtractPart part, const std::string& fileName)
{
    try {
        const std::uint32_t size = ExtractPartTo(image, pos, span, part, fileName);
        console.Out.Print("wrote {} ({} bytes)", Shown(fileName), size);
        console.Out.EndLine();
        return true;
    } catch (const EFCreateError& error) {
        console.Error(ErrorText(error));
    } catch (const EWriteError& error) {
        console.Error(ErrorText(error));
    }
    return false;
}

// Numbered: one extraction walk writes every block the selection takes to a file of its
// own. False when a block taken was not written.
bool WriteNumbered(Console& console, Image& image, BlockSelection& selection, ExtractPart part)
{
    bool allWritten = true;
    WalkTakenBlocks(image, selection, [&](std::uint32_t chainNumber, const BlockHeader& header) {
        const std::string fileName = BlockFileName(chainNumber, header.Name.View(), true);
        allWritten = WriteBlockFile(console, image.FileName(), header.Pos, header.Span, part, fileName) && allWritten;
    }, [&](const BlockHeader& header) {
        console.Error(RefusalText(header.Name.View(), header.Pos));
        allWritten = false;
    });
    return allWritten;
}

// By name: writes the files the plan holds, each once, from the last block of its name.
// False when a file was not written or a name was refused.
bool WritePlanned(Console& console, const std::string& image, const ExtractPlan& plan, ExtractPart part)
{
    for (const RefusedBlock& block : plan.Refused)
        console.Error(RefusalText(block.Name, block.Pos));
    bool allWritten = plan.Refused.empty();
    for (const PlannedFile& file : plan.Files) {
        const std::string fileName = BlockFileName(file.ChainNumber, file.Name, false);
        if (!WriteBlockFile(console, image, file.Pos, file.Span, part, fileName)) {
            allWritten = false;
            continue;
        }
        if (file.Skipped == 0)
            continue;
        const std::string earlier = file.Skipped == 1
            ? fmt::format("block {}", file.FirstSkipped)
            : fmt::format("{} earlier blocks of that name, from block {} on,", file.Skipped, file.FirstSkipped);
        console.Error(fmt::format("{} holds block {} {}, which replaces {} (--numbered keeps each)", Shown(fileName),
                                  file.ChainNumber, Quoted(file.Name), earlier));
    }
    return allWritten;
}

} // namespace

void ExtractCommand::Declare(CLI::App& command)
{
    SetHelp(command, "quarnet-cli extract IMAGE (NAME... | --all) [-C DIR] [--numbered] [--payload [--trim]] [--max-bytes SIZE]",
            "write blocks to NAME.bin files",
            R"(Does what Save Block does in the window: walks the chain of a recognised IMAGE, reading
the file again at every step, and writes each block whose name is one of the NAMEs (or
every block, with --all) to NAME.bin: the block's span from its header on, or fewer bytes
when the file ends sooner. One line on standard output tells each file written.

Blocks of the same name all go to one file, which ends up holding the last of them, as in
the window: only that last block is written, and standard error tells which earlier blocks
it stands in for, by chain number. With --numbered every block gets a file of its own,
NN-NAME.bin, NN its chain number (the # of info, at least two digits): 03-logo.bin.

With --payload only the block's payload is written: the bytes after its 64-byte header up
to its span, as far as the file holds them, which is what a block carries (a kernel, a
file system, a picture). --trim also leaves out the trailing run of 0x00 or 0xFF padding,
as "Data size" of info --content counts it.

Before writing anything, extract adds up what it will write. When that is more than the
destination's file system has free, or more than --max-bytes (1 GiB unless raised), it
writes nothing and says how much it would have written (with --trim, before trimming).
A chain of overlapping blocks can otherwise ask for terabytes from a 2 MiB image.

Each file is written beside its name and renamed over it once complete: a symbolic link
of that name is replaced, never followed, and a failure leaves the earlier file as it was.
An existing directory, FIFO, socket or device of that name is refused, and so is a file
you may not write, one that no one may write, and an output that would be the image itself.

A name may be empty ("" writes .bin). Give names that begin with "-" after "--". Names
holding \, / or : are refused.

A block that cannot be written is reported on standard error and the others are still
written. Exit status 1 when IMAGE is not a recognised image (nothing is written), when a
NAME matches no block, or when a block could not be written or its name was refused.)");
    command.add_option("IMAGE", ImageFile, "the image file")->required();
    command.add_option("NAME", Names, "the names of the blocks to extract");
    command.add_flag("--all", All, "extract every block of the chain");
    command.add_flag("--numbered", Numbered, "write each block to NN-NAME.bin, NN its chain number");
    command.add_flag("--payload", Payload, "write only the payload: the bytes after the block's 64-byte header");
    command.add_flag("--trim", Trim, "with --payload, leave out the trailing 0x00 or 0xFF padding");
    command.add_option("--max-bytes", MaxBytes, "write at most SIZE bytes in all (default 1G);\nK, M, G, T are powers of 1024")
        ->type_name("SIZE")
        ->transform(CLI::AsSizeValue(false).description(""));
    command.add_option_function<std::string>(
               "-C", [this](const std::string& dir) { Directory = dir; },
               "write the files into DIR instead of the working directory")
        ->type_name("DIR")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void ExtractCommand::Check() const
{
    if (Names.empty() && !All)
        throw UsageError("name the blocks to extract, or give --all", Name());
    if (!Names.empty() && All)
        throw UsageError("give block names or --all, not both", Name());
    if (Trim && !Payload)
        throw UsageError("--trim trims the payload: give --payload too", Name());
}

ExtractPart ExtractCommand::Part() const
{
    if (!Payload)
        return ExtractPart::Block;
    return Trim ? ExtractPart::TrimmedPayload : ExtractPart::Payload;
}

int ExtractCommand::Run(Console& console) const
{
    const std::string imageFileName = AbsoluteFileName(ImageFile);
    if (Directory)
        ChangeDirectory(*Directory);
    Image image;
    image.LoadImage(imageFileName);
    if (!image.HasSignature()) {
        console.Error(Shown(imageFileName, ShowAs::Path) +
                      " is not a recognised image (bytes 32 to 34 do not hold \"SMT\"); nothing is extracted");
        return ExitFailure;
    }
    BlockSelection selection = All ? BlockSelection::Everything() : BlockSelection::Named(Names);
    // What will be written is known before a byte is: a hostile chain of overlapping blocks
    // can ask for terabytes from a 2 MiB image.
    const ExtractPlan plan = PlanExtract(image, selection, Numbered, Part());
    if (const std::optional<std::string> refusal = RefuseToWrite(plan.TotalBytes, plan.FileCount, MaxBytes)) {
        console.Error(*refusal);
        return ExitFailure;
    }
    bool allWritten = true;
    if (Numbered) {
        BlockSelection again = All ? BlockSelection::Everything() : BlockSelection::Named(Names);
        allWritten = WriteNumbered(console, image, again, Part());
    } else {
        allWritten = WritePlanned(console, imageFileName, plan, Part());
    }
    for (const std::string& name : selection.Unmet()) {
        console.Error("no block named " + Quoted(name) + " in " + Shown(imageFileName, ShowAs::Path));
        allWritten = false;
    }
    return allWritten ? ExitSuccess : ExitFailure;
}
