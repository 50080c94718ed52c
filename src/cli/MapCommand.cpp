/*
 * Draws one image's blocks and entropy and writes the picture to a file. Declare binds the options
 * to this object's fields, Check accepts or rejects the output's extension, and Run goes from
 * listing to content to map to rendered bytes. Check has to pass before Run, which dereferences
 * the picture format without testing it again. The output is touched last, once the whole picture
 * is in memory.
 */
#include "cli/MapCommand.h"

#include "platform/stream/OutputIsInput.h"

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "platform/stream/FileError.h"
#include "platform/stream/FileIdentity.h"
#include "cli/HelpFormatter.h"
#include "image/ImageListing.h"
#include "content/ListingContent.h"
#include "cli/ListingMap.h"
#include "cli/ProgressLine.h"
#include "map/MapLayout.h"
#include "map/MapModule.h"
#include "platform/error/PlatformError.h"
#include "platform/stream/ReplacementFile.h"
#include "cli/ShownText.h"
#include "platform/stream/WorkingDirectory.h"

#include <optional>

namespace quarnet {

namespace {

// The entropy curve's windows: about one per column of the plot.
constexpr std::uint64_t PlotColumns = 1100;

// An exception from Write leaves before Commit, so only a complete picture is committed under the
// final name.
void WriteWhole(const std::string& fileName, const std::vector<std::uint8_t>& bytes)
{
    ReplacementFile file(fileName);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

} // namespace

// CLI11 keeps references to the fields given here and fills them while parsing, so this object
// must outlive the parse.
void MapCommand::Declare(CLI::App& command)
{
    SetHelp(command, "quarnet-cli map IMAGE -o FILE [--title TEXT]", "draw blocks and entropy as a PNG, SVG or PDF",
            R"(Draws IMAGE as one picture: the file along the x axis to scale, each block as a band
from its header to the next, labelled with its name and size where they fit and with its
number otherwise; the walk's bound, where the walk ended and why, the end of the file and
a mark on blocks that run past it; the entropy along the file's examined front, its first
0x1F0000 bytes (bits per byte, per window of a few KiB), with the block bounds, the rest
of a larger file shaded as not read; and a numbered legend of the blocks with what their
payloads hold: the entropy and libmagic's description, cut to fit.

The title is the file's name without its folders, so a picture meant for sharing tells
nothing of where the file lies; --title TEXT sets another.

FILE's extension chooses the format: .png, .svg or .pdf. The picture is written beside
FILE and renamed over it once complete: a symbolic link of that name is replaced, never
followed, and a failure leaves the earlier file as it was. An output that would be the
image itself is refused.)");
    command.add_option("IMAGE", ImageFile, "the image file")->required();
    command.add_option("-o", Output, "the picture to write: FILE.png, FILE.svg or FILE.pdf")->type_name("FILE")->required();
    command.add_option("--title", Title, "the picture's title, in place of the file's name")->type_name("TEXT");
}

// Looks at the name alone and opens no file, so a wrong extension is told without any work on the
// image.
void MapCommand::Check() const
{
    if (!MapFormatOf(Output))
        throw UsageError("the picture's format comes from its extension: " + Quoted(Output, ShowAs::Path) +
                             " ends in none of .png, .svg and .pdf",
                         Name());
}

// The title falls back to what follows the last slash of ImageFile. Without a slash, rfind gives
// npos and adding 1 wraps to 0, so the whole name is kept.
int MapCommand::Run(Console& console) const
{
    // Asked first, so that a build that cannot draw says so before it reads the image.
    if (!MapDrawingAvailable()) {
        console.Error("map is not available in this build: it draws with cairo, which this build (Windows) has not");
        return ExitUsage;
    }
    // This one absolute name serves both the listing and the later identity test; ImageFile stays
    // as typed for the title.
    const std::string image = AbsoluteFileName(ImageFile);
    // Lives until Run ends, so the line is also erased when a later step raises.
    ProgressLine progress(console, "map");
    const ImageListing listing = ListImage(image);
    // The legend tells what the payloads of its first blocks hold; a hostile chain has
    // two million blocks past those.
    const ContentReport content = AnalyseListing(listing, MapLayout::MostLegendRows, progress);
    // With a total of 0 and nothing advanced, the line shows the stage's name without counts.
    progress.Stage("drawing", 0, WorkUnit::Blocks);
    ImageMap map = MapOfListing(listing, content, PlotColumns);
    // A picture goes to forums and bug trackers: its title names the file, not the folders
    // it lies in, which may tell the user's name.
    map.FileName = Title ? *Title : ImageFile.substr(ImageFile.rfind('/') + 1);
    // Renders to memory, so a failure here leaves an earlier output file alone.
    const std::vector<std::uint8_t> picture = RenderMapInModule(map, *MapFormatOf(Output));
    // The picture never takes the place of the image it shows, under any name.
    if (const std::optional<FileIdentity> shown = IdentityOfName(image))
        RefuseOutputThatIsInput(Output, ImageBeingRead(*shown));
    progress.Stage("writing", 0, WorkUnit::Bytes);
    // Must stay after the identity test above, or the picture could replace the image it was drawn
    // from.
    WriteWhole(Output, picture);
    console.Out.Print("wrote {} ({} bytes)", Shown(Output, ShowAs::Path), picture.size());
    console.Out.EndLine();
    return ExitSuccess;
}

} // namespace quarnet
