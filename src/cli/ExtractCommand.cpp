#include "ExtractCommand.h"

#include "BlockSelection.h"
#include "CommandLine.h"
#include "Console.h"
#include "ExtractBlock.h"
#include "HexText.h"
#include "ImageReaders.h"
#include "ImageState.h"
#include "LoadImage.h"
#include "PrefaultImageBuffer.h"
#include "ShownText.h"
#include "WalkChain.h"
#include "WorkingDirectory.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Quoted(std::string_view name)
{
    return "\"" + Shown(name) + "\"";
}

void ReportWritten(Console& console, std::string_view name)
{
    const std::string fileName = std::string(name) + ".bin";
    console.Out.Put("wrote ");
    PutShown(console.Out, fileName);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(fileName, error);
    if (!error) {
        console.Out.Put(" (");
        console.Out.PutDecimal(size);
        console.Out.Put(" bytes)");
    }
    console.Out.Put('\n');
}

// Extracts each visited block the selection takes; false when a name was refused.
bool ExtractSelected(Console& console, const std::string& image, BlockSelection& selection)
{
    bool allWritten = true;
    WalkChain(
        [&](std::uint32_t pos, std::string_view name) {
            if (!selection.Takes(name))
                return;
            if (ExtractBlock(image, pos, ImageState.BlockSpan, name)) {
                ReportWritten(console, name);
            } else {
                console.Error("refused the block " + Quoted(name) + " at " + Hex32Text(pos) +
                              ": a name holding \\, / or : cannot be a file name");
                allWritten = false;
            }
        },
        true, image);
    return allWritten;
}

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
    bool allWritten = ExtractSelected(console, image, selection);
    for (const std::string& name : selection.Unmet()) {
        console.Error("no block named " + Quoted(name) + " in " + Shown(image, ShowAs::Path));
        allWritten = false;
    }
    return allWritten ? ExitSuccess : ExitFailure;
}
