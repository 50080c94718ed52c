#include "ExtractCommand.h"

#include "BlockSelection.h"
#include "CommandLine.h"
#include "Console.h"
#include "ErrorText.h"
#include "ExtractBlock.h"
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

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// One extraction walk: writes the blocks the selection takes, tells each file written, and
// goes on past a block it cannot write, so that one bad name costs only its own file.
class ExtractRun {
public:
    ExtractRun(Console& console, std::string image, BlockSelection& selection, bool numbered)
        : console_(console)
        , image_(std::move(image))
        , selection_(selection)
        , names_(numbered)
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
            size = ExtractBlockTo(image_, pos, ImageState.BlockSpan, fileName);
        } catch (const EFCreateError& error) {
            Fail(ErrorText(error));
            return;
        } catch (const EWriteError& error) {
            Fail(ErrorText(error));
            return;
        }
        ReportWritten(fileName, size);
        if (const std::optional<std::uint32_t> earlier = names_.Written(fileName, chainNumber_))
            ReportReplaced(name, fileName, *earlier);
    }

    void ReportWritten(const std::string& fileName, std::uint32_t size)
    {
        console_.Out.Put("wrote ");
        PutShown(console_.Out, fileName);
        console_.Out.Put(" (");
        console_.Out.PutDecimal(size);
        console_.Out.Put(" bytes)\n");
    }

    void ReportReplaced(std::string_view name, const std::string& fileName, std::uint32_t earlier)
    {
        console_.Error("block " + std::to_string(chainNumber_) + " " + Quoted(name) + " replaced " + Shown(fileName) +
                       ", written from block " + std::to_string(earlier) + " (--numbered keeps both)");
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
    std::uint32_t chainNumber_ = 0;
    bool allWritten_ = true;
};

} // namespace

void ExtractCommand::Declare(CLI::App& command)
{
    SetHelp(command, "quarnet-cli extract IMAGE (NAME... | --all) [-C DIR] [--numbered]",
            "write blocks to NAME.bin files",
            R"(Does what Save Block does in the window: walks the chain of a recognised IMAGE, reading
the file again at every step, and writes each block whose name is one of the NAMEs (or
every block, with --all) to NAME.bin: the block's span from its header on, or fewer bytes
when the file ends sooner. One line on standard output tells each file written.

A later block of the same name replaces the file written earlier, as in the window; each
such replacement is reported on standard error with both blocks' chain numbers. With
--numbered every block gets a file of its own, NN-NAME.bin, NN its chain number (the #
of info, at least two digits): 03-logo.bin. Nothing is then replaced.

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
    bool allWritten = ExtractRun(console, image, selection, Numbered).Walk();
    for (const std::string& name : selection.Unmet()) {
        console.Error("no block named " + Quoted(name) + " in " + Shown(image, ShowAs::Path));
        allWritten = false;
    }
    return allWritten ? ExitSuccess : ExitFailure;
}
