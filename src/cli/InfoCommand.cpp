#include "InfoCommand.h"

#include "Console.h"
#include "HelpFormatter.h"
#include "ImageListing.h"
#include "InfoReports.h"
#include "WorkingDirectory.h"

void InfoCommand::Declare(CLI::App& command)
{
    SetHelp(command, "quarnet-cli info IMAGE [--json]", "the file's size, signature, device and blocks",
            R"(Shows what opening IMAGE in the window shows, and more: the file's size, whether the
signature "SMT" is at bytes 32 to 34, the CPU and type told by the second block's name,
and, for a recognised image, one row per block in chain order with its position, span,
length, name, version and date, and whether its extract would run past the end of the
file. Only the first 0x1F0000 bytes are examined. Last comes how the walk over the chain
ended: at the bound, at a header whose step is 0, or at a position it had visited.

A file that is not a recognised image is no error: it shows its size, no signature and no
blocks.)");
    command.add_option("IMAGE", Image, "the image file")->required();
    command.add_flag("--json", Json, R"(one JSON object:
{"file", "size", "signature", "cpu", "type", "end", "blocks": [{"pos", "span",
"length", "name", "version", "date", "past_end"}, ...]}
"cpu" and "type" are null when the device table has no answer. "end" is
"bound", "zero-step" or "repeat", and null for a file that is not recognised
(no walk runs over it).)");
}

int InfoCommand::Run(Console& console) const
{
    const ImageListing listing = ListImage(AbsoluteFileName(Image));
    if (Json)
        PutInfoJson(console.Out, listing);
    else
        PutInfoPlain(console.Out, listing);
    return ExitSuccess;
}
