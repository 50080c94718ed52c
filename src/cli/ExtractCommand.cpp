#include "ExtractCommand.h"

#include "BlockSelection.h"
#include "CommandLine.h"
#include "Console.h"
#include "ErrorText.h"
#include "ExtractBlock.h"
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

int RunExtract(const CommandLine& line, Console& console)
{
    const std::string image = AbsoluteFileName(line.Operands[0]);
    if (line.Directory)
        ChangeDirectory(*line.Directory);
    PrefaultImageBuffer();
    LoadImage(image);
    if (!HasSignature()) {
        console.Error(Shown(image, ShowAs::Path) +
                      " is not a recognised image (bytes 32 to 34 do not hold \"SMT\"); nothing is extracted");
        return ExitFailure;
    }
    const std::vector<std::string> names(line.Operands.begin() + 1, line.Operands.end());
    BlockSelection selection = line.All ? BlockSelection::Everything() : BlockSelection::Named(names);
    bool allWritten = ExtractRun(console, image, selection, line.Numbered).Walk();
    for (const std::string& name : selection.Unmet()) {
        console.Error("no block named " + Quoted(name) + " in " + Shown(image, ShowAs::Path));
        allWritten = false;
    }
    return allWritten ? ExitSuccess : ExitFailure;
}
