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
#include "ImageReaders.h"
#include "ImageState.h"
#include "LoadImage.h"
#include "OutputNames.h"
#include "PlatformError.h"
#include "PrefaultImageBuffer.h"
#include "ShownText.h"
#include "WalkChain.h"
#include "WorkingDirectory.h"
#include "WriteBudget.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

void ReportWritten(Console& console, const std::string& fileName, std::uint32_t size)
{
    console.Out.Put("wrote ");
    PutShown(console.Out, fileName);
    console.Out.Put(" (");
    console.Out.PutDecimal(size);
    console.Out.Put(" bytes)\n");
}

// Numbered: one extraction walk writes every block the selection takes to a file of its own,
// tells each file written, and goes on past a block it cannot write, so that one bad name
// costs only its own file.
class ExtractRun {
public:
    ExtractRun(Console& console, std::string image, BlockSelection& selection, bool numbered, ExtractPart part)
        : console_(console)
        , image_(std::move(image))
        , selection_(selection)
        , names_(numbered)
        , part_(part)
    {
    }

    // False when a block taken was not written.
    bool Walk()
    {
        WalkChain([this](std::uint32_t pos, std::string_view name) { Visit(pos, name); }, true, image_);
        return allWritten_;
    }

private:
    void Visit(std::uint32_t pos, std::string_view name)
    {
        ++chainNumber_;
        if (!selection_.Takes(name))
            return;
        if (!IsPlainBlockName(name)) {
            Fail("refused the block " + Quoted(name) + " at " + Hex32Text(pos) +
                 ": a name holding \\, / or : cannot be a file name");
            return;
        }
        const std::string fileName = names_.FileName(chainNumber_, name);
        std::uint32_t size = 0;
        try {
            size = ExtractPartTo(image_, pos, ImageState.BlockSpan, part_, fileName);
        } catch (const EFCreateError& error) {
            Fail(ErrorText(error));
            return;
        } catch (const EWriteError& error) {
            Fail(ErrorText(error));
            return;
        }
        ReportWritten(console_, fileName, size);
    }

    void Fail(const std::string& message)
    {
        console_.Error(message);
        allWritten_ = false;
    }

    Console& console_;
    const std::string image_;
    BlockSelection& selection_;
    OutputNames names_;
    const ExtractPart part_;
    std::uint32_t chainNumber_ = 0;
    bool allWritten_ = true;
};

// By name: writes the files the plan holds, each once, from the last block of its name.
class PlannedRun {
public:
    PlannedRun(Console& console, std::string image, ExtractPart part)
        : console_(console)
        , image_(std::move(image))
        , part_(part)
    {
    }

    // False when a file was not written.
    bool Write(const ExtractPlan& plan)
    {
        const OutputNames names(false);
        bool allWritten = true;
        for (const PlannedFile& file : plan.Files) {
            const std::string fileName = names.FileName(file.ChainNumber, file.Name);
            try {
                ReportWritten(console_, fileName, ExtractPartTo(image_, file.Pos, file.Span, part_, fileName));
            } catch (const EFCreateError& error) {
                console_.Error(ErrorText(error));
                allWritten = false;
                continue;
            } catch (const EWriteError& error) {
                console_.Error(ErrorText(error));
                allWritten = false;
                continue;
            }
            if (file.Skipped > 0)
                ReportSkipped(file, fileName);
        }
        return allWritten;
    }

private:
    void ReportSkipped(const PlannedFile& file, const std::string& fileName)
    {
        const std::string earlier = file.Skipped == 1
            ? "block " + std::to_string(file.FirstSkipped)
            : std::to_string(file.Skipped) + " earlier blocks of that name, from block " + std::to_string(file.FirstSkipped) + " on,";
        console_.Error(Shown(fileName) + " holds block " + std::to_string(file.ChainNumber) + " " + Quoted(file.Name) +
                       ", which replaces " + earlier + " (--numbered keeps each)");
    }

    Console& console_;
    const std::string image_;
    const ExtractPart part_;
};

void ReportRefused(Console& console, const ExtractPlan& plan)
{
    for (const RefusedBlock& block : plan.Refused)
        console.Error("refused the block " + Quoted(block.Name) + " at " + Hex32Text(block.Pos) +
                      ": a name holding \\, / or : cannot be a file name");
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
writes nothing and says how much it would have written (with --trim, before trimming). A chain of overlapping blocks can
otherwise ask for terabytes from a 2 MiB image.

Each file is written beside its name and renamed over it once complete: a symbolic link
of that name is replaced, never followed, and a failure leaves the earlier file as it was.
An existing directory, FIFO, socket or device of that name is refused, and so is a file
you may not write, one that no one may write, and an output that would be the image itself.

A name may be empty ("" writes .bin). Give names that begin with "-" after "--". Names
holding \, / or : are refused.

A block that cannot be written is reported on standard error and the others are still
written. Exit status 1 when IMAGE is not a recognised image (nothing is written), when a
NAME matches no block, or when a block could not be written or its name was refused.)");
    command.add_option("IMAGE", Image, "the image file")->required();
    command.add_option("NAME", Names, "the names of the blocks to extract");
    command.add_flag("--all", All, "extract every block of the chain");
    command.add_flag("--numbered", Numbered, "write each block to NN-NAME.bin, NN its chain number");
    command.add_flag("--payload", Payload, "write only the payload: the bytes after the block's 64-byte header");
    command.add_flag("--trim", Trim, "with --payload, leave out the trailing 0x00 or 0xFF padding");
    command.add_option("--max-bytes", MaxBytes, "write at most SIZE bytes in all (default 1G); K, M, G, T are powers of 1024")
        ->type_name("SIZE")
        ->transform(CLI::AsSizeValue(false));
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
    const std::string image = AbsoluteFileName(Image);
    if (Directory)
        ChangeDirectory(*Directory);
    PrefaultImageBuffer();
    LoadImage(image);
    if (!HasSignature()) {
        console.Error(Shown(image, ShowAs::Path) +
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
        allWritten = ExtractRun(console, image, again, Numbered, Part()).Walk();
    } else {
        ReportRefused(console, plan);
        const bool written = PlannedRun(console, image, Part()).Write(plan);
        allWritten = written && plan.Refused.empty();
    }
    for (const std::string& name : selection.Unmet()) {
        console.Error("no block named " + Quoted(name) + " in " + Shown(image, ShowAs::Path));
        allWritten = false;
    }
    return allWritten ? ExitSuccess : ExitFailure;
}
