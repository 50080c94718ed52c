#include "cli/InfoCommand.h"

#include "cli/Console.h"
#include "cli/HelpFormatter.h"
#include "image/ImageListing.h"
#include "cli/InfoReports.h"
#include "analysis/ListingContent.h"
#include "platform/stream/WorkingDirectory.h"

#include <optional>

namespace quarnet {

void InfoCommand::Declare(CLI::App& command)
{
    SetHelp(command, "quarnet-cli info IMAGE [--content] [--json]\nquarnet-cli info IMAGE [--content] --headers\nquarnet-cli info IMAGE --names", "the file's size, signature, device and blocks",
            R"(Shows what opening IMAGE in the window shows, and more: the file's size, whether the
signature "SMT" is at bytes 32 to 34, the CPU and type told by the second block's name,
and, for a recognised image, one row per block in chain order with its position, span,
length, name, version and date, and whether its extract would run past the end of the
file. Only the first 0x1F0000 bytes are examined. Last comes how the walk over the chain
ended: at the bound, at a header whose step is 0, or at a position it had visited.

With --content, a second table tells what each block's payload holds: the bytes after its
64-byte header up to its span, as far as the file holds them. For each: its size without
the trailing run of 0x00 or 0xFF padding ("Data size"), its Shannon entropy in bits per
byte (0 for one repeated value, 8 for random or encrypted bytes), whether it is all 0x00
or all 0xFF ("Fill"), and its MIME type and description from libmagic and the magic
database file(1) would use (MAGIC, ~/.magic, the system's), given the data without its
padding (only its first 16 KiB, and only the bytes: nothing is unpacked). libmagic types
at most 256 distinct payloads, for at most 2 s in all; the others show "-" and a line
says how many. The whole file is read once.

A file that is not a recognised image is no error: it shows its size, no signature and no
blocks.)");
    command.add_option("IMAGE", ImageFile, "the image file")->required();
    CLI::Option* content =
        command.add_flag("--content", Content, "tell what each block's payload holds: type, entropy, fill, data size");
    CLI::Option* headers = command.add_flag("--headers", Headers, R"(two more columns: header bytes 0-3 ("Word0") and 12-15 ("Word12")
of each block as 8 lower-case hexadecimal digits, read big-endian (what
--json always holds as "word0" and "word12"))");
    CLI::Option* json = command.add_flag("--json", Json, R"(one JSON object:
{"file", "size", "signature", "cpu", "type", "end",
"blocks": [{"pos", "span", "length", "name", "version", "date",
"past_end", "word0", "word12"}, ...]}
"word0" and "word12" are header bytes 0-3 and 12-15 as 8 lower-case
hexadecimal digits.
"cpu" and "type" are null when the device table has no answer. "end" is
"bound", "zero-step" or "repeat", and null for a file that is not recognised
(no walk runs over it).
With --content, each block gains "content": {"mime", "description",
"entropy", "fill", "data_size"}, and the object ends with "untyped": the
number of payloads libmagic did not type. "fill" is "0x00", "0xFF" or null;
"mime" and "description" are null for an untyped payload.)");
    command
        .add_flag("--names", Names, R"(print only the names of the blocks, each once, in the order of its
first block, one a line, shown as plain output shows texts (an empty
name as an empty line); nothing for a file that is not an image)")
        ->excludes(content)
        ->excludes(json)
        ->excludes(headers);
    headers->excludes(json);
}

int InfoCommand::Run(Console& console) const
{
    const ImageListing listing = ListImage(AbsoluteFileName(ImageFile));
    if (Names) {
        PutInfoNames(console.Out, listing);
        return ExitSuccess;
    }
    std::optional<ContentReport> content;
    if (Content)
        content = AnalyseListing(listing);
    const ContentReport* shown = content ? &*content : nullptr;
    if (Json)
        PutInfoJson(console.Out, listing, shown);
    else
        PutInfoPlain(console.Out, listing, shown, Headers ? HeaderWords::Shown : HeaderWords::Hidden);
    return ExitSuccess;
}

} // namespace quarnet
