/*
 * Declares the options of info, checks them and reports on the images named. Declare binds each
 * option to a member that Check and Run read, so parsing has to come before both. Run expands the
 * operands, then either prints block names alone or takes the files in turn through listing,
 * optional content analysis and one of four output forms. A file that cannot be read costs an
 * error message and the exit status, not the rest of the batch.
 */
#include "cli/InfoCommand.h"

#include "cli/Console.h"
#include "cli/CommandLine.h"
#include "cli/ErrorText.h"
#include "cli/HelpFormatter.h"
#include "cli/ImageOperands.h"
#include "cli/JsonDocument.h"
#include "cli/PlainStyle.h"
#include "cli/ProgressLine.h"
#include "image/ImageListing.h"
#include "cli/InfoReports.h"
#include "content/BlockContent.h"
#include "content/ListingContent.h"
#include "content/PayloadFacts.h"
#include "formats/FormatEnd.h"
#include "platform/stream/WorkingDirectory.h"

#include <fmt/format.h>

#include <exception>
#include <limits>
#include <optional>

namespace quarnet {

void InfoCommand::Declare(CLI::App& command)
{
    // The first usage line also serves as the command's entry in the program's help, so it should
    // stand well alone. The footer goes through fmt::format to quote the limits from their
    // constants, with shifts turning bytes into MiB (>> 20) and KiB (>> 10); a literal brace in it
    // would have to be doubled.
    SetHelp(command, "quarnet-cli info IMAGE... [--content] [--json | --jsonl]\nquarnet-cli info IMAGE... [--content] [--headers] [--human]\nquarnet-cli info IMAGE --names",
            "the file's size, signature, device and blocks",
            fmt::format(R"(Shows what opening IMAGE in the window shows, and more: the file's size, whether the
signature "SMT" is at bytes 32 to 34, the CPU and type told by the second block's name,
and, for a recognised image, one row per block in chain order with its position, span,
length, name, version and date, and whether its extract would run past the end of the
file. Only the first 0x1F0000 bytes are examined. Last comes how the walk over the chain
ended: at the bound, at a header whose step is 0, or at a position it had visited.

With --content, a second table tells what each block's payload holds: the bytes after its
64-byte header up to its span, as far as the file holds them. For each: the size of its
data ("Data size"), up to where its format ends it (gzip, xz, LZMA, bzip2 and zstd streams
by their libraries, ELF, squashfs, cramfs, JFFS2, JPEG and PNG by their headers), else
without the trailing run of 0x00 or 0xFF padding, and whose rule that was ("End": the
format, or "padding"; for a compressed payload also the size it unpacks to, as in
"gzip → 123456", marked stated when zstd's frames state it; marked cut short when the
payload ends before its format does; "gzip: corrupt at 5,012" for a stream whose header
passes its format's strict check and whose library then rejects it, with the library's
message under the table); its Shannon entropy in bits per byte (0 for one repeated value, 8 for
random or encrypted bytes), whether it is all 0x00 or all 0xFF ("Fill"), and its MIME
type and description from libmagic and the magic database file(1) would use (MAGIC,
~/.magic, the system's), given the data without its padding (only its first {sniffed} KiB, and
only the bytes: nothing is unpacked). The file is read once, each payload over at most its
first {measured} MiB: a longer one shows "measured in part" in End, and its entropy, fill and
data size are of those bytes.

The work is bounded. Formats are looked for in at most {payloads} distinct payloads for at most
{seconds} s in all, and a compressed stream is decoded to find its end only until it has produced
{ratio} bytes per byte of its payload or the {seconds} s is up, even within a stream: such a stream
keeps its format, and its end shows as padding with "xz: end not found". libmagic types at
most {payloads} distinct payloads, for at most {seconds} s in all; the others show "-". Lines under the
table say how many payloads each limit left.

A file that is not a recognised image is no error: it shows its size, no signature and no
blocks.

Sizes are in bytes (with --human in K, M and G as ls -h writes them); positions, spans and
lengths, the header's own fields, are hexadecimal. On a terminal the content table fits
its width: a description too long for the row is cut with "…". A pipe or a file gets
every text whole, and so does --json. When standard error is a terminal and --content
takes more than a second, a line there shows how far it has come; it is erased at the end.

Several images are reported one after another, each starting with its "File" line and
separated by a blank line (with --json, as one array; with --jsonl, one line each). A file
that cannot be read is told on standard error and the others are still reported; the exit
status is 1 then.)",
                        fmt::arg("measured", MaxMeasuredPayloadSize >> 20), fmt::arg("payloads", DefaultPayloadCount),
                        fmt::arg("seconds", DefaultPayloadTime.count()), fmt::arg("ratio", MaxUnpackedPerPackedByte), fmt::arg("sniffed", SniffPrefixSize >> 10)));
    command.add_option("IMAGE", ImageFiles, "the image files")->required();
    // The option pointers are kept for the exclusions declared further down.
    CLI::Option* content =
        command.add_flag("--content", Content, "tell what each block's payload holds: type, entropy, fill, data size");
    CLI::Option* headers = command.add_flag("--headers", Headers, R"(two more columns: header bytes 0-3 ("Word0") and 12-15 ("Word12")
of each block as 8 lower-case hexadecimal digits, read big-endian (what
--json always holds as "word0" and "word12"))");
    // Unlike the footer, this text is not run through fmt::format, so its braces stand single.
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
"entropy", "fill", "data_size", "data_end", "data_cut_short",
"unpacked_size", "unpacked_size_stated", "format", "data_error"}, and the object ends with
"untyped": the number of payloads libmagic did not type. "fill" is "0x00",
"0xFF" or null; "mime" and "description" are null for an untyped payload.
"data_end" is the format whose end gave "data_size", or "padding";
"unpacked_size" is null when unknown; "format" is the format of the payload's
first bytes, or null, also set when its end was not found; "data_error" is
{"offset", "message"} for a corrupt stream, else null.
With several images, an array of these objects.)");
    CLI::Option* jsonLines = command.add_flag("--jsonl", JsonLines, R"(each image's object (as --json writes it) compact on one line of
its own, for any number of images)");
    // CLI11 records an exclusion on both options, so naming each pair once is enough, whichever of
    // the two comes first on the command line.
    jsonLines->excludes(json);
    command
        .add_flag("--names", Names, R"(print only the names of the blocks, each once, in the order of its
first block, one a line, shown as plain output shows texts (an empty
name as an empty line); nothing for a file that is not an image)")
        ->excludes(content)
        ->excludes(json)
        ->excludes(jsonLines)
        ->excludes(headers);
    // The JSON forms hold the header words anyway, so asking for the extra columns there is
    // refused.
    headers->excludes(json);
    headers->excludes(jsonLines);
    // Sizes in K, M and G are for the plain report; JSON keeps exact numbers.
    command.add_flag("--human", Human, "plain sizes in K, M, G (powers of 1024) as ls -h writes them")
        ->excludes(json)
        ->excludes(jsonLines);
}

// Counts the operands as typed, before wildcards are expanded. Run repeats the test on the
// expanded list, since a single "*.bin" may turn into three files.
void InfoCommand::Check() const
{
    if (Names && ImageFiles.size() != 1)
        throw UsageError("--names takes one IMAGE", Name());
}

int InfoCommand::Run(Console& console) const
{
    int status = ExitSuccess;
    const std::vector<std::string> imageFiles = ImageFilesOf(ImageFiles, console, status);
    if (Names) {
        if (imageFiles.size() > 1)
            throw UsageError("--names takes one IMAGE", Name());
        // The list is empty when the one operand matched nothing; that has been told already and
        // status holds the failure. An exception from ListImage is not caught here and goes to the
        // caller.
        if (!imageFiles.empty())
            PutInfoNames(console.Out, ListImage(AbsoluteFileName(imageFiles.front())));
        return status;
    }
    // One image with --json is the object itself, as scripts have always read it.
    std::optional<JsonDocument> array;
    // The count is of files after expansion: two operands of which one matches nothing give a bare
    // object, while two files of which one cannot be read still give an array, with one element.
    if (Json && imageFiles.size() > 1) {
        array.emplace(console.Out);
        array->Document().StartArray();
    }
    const PlainStyle style = PlainStyle::ForStandardOutput(Human);
    ProgressLine progress(console, "info");
    // With --content the progress line is handed to AnalyseListing instead, so files are not
    // counted then.
    if (!Content)
        progress.Stage("reading images", imageFiles.size(), WorkUnit::Files);
    // Turns false only after a report has been written, so a file that failed first leaves no
    // blank line at the top.
    bool first = true;
    for (const std::string& file : imageFiles) {
        // Advancing before the read counts files that fail as well.
        if (!Content)
            progress.Advance(1);
        // Only reading the image is this file's own trouble; a failed write to standard
        // output ends the batch.
        std::optional<ImageListing> listing;
        // Declared outside the try block because the report is written after it; stays empty
        // without --content.
        std::optional<ContentReport> content;
        try {
            listing.emplace(ListImage(AbsoluteFileName(file)));
            if (Content)
                content = AnalyseListing(*listing, std::numeric_limits<std::size_t>::max(), progress);
        } catch (const std::exception& error) {
            console.Error(ErrorText(error));
            status = ExitFailure;
            // Nothing is printed for this file, even if the listing succeeded and only the
            // analysis failed, so no half report reaches the output.
            continue;
        }
        // Points into content, so it is valid for this pass of the loop only; null stands for a
        // report without payload facts.
        const ContentReport* shown = content ? &*content : nullptr;
        // Half a million rows take a while to write, when the payloads are done.
        if (Content)
            progress.Stage("writing the report", 0, WorkUnit::Blocks);
        // The array has to be tested first: Json is set in that case too, and the next branch
        // would write a separate document straight to the output in the middle of the array.
        if (array) {
            PutInfoJsonValue(*array, *listing, shown);
        } else if (Json) {
            PutInfoJson(console.Out, *listing, shown);
        } else if (JsonLines) {
            PutInfoJsonLine(console.Out, *listing, shown);
        } else {
            if (!first)
                console.Out.EndLine();
            PutInfoPlain(console.Out, *listing, shown, Headers ? HeaderWords::Shown : HeaderWords::Hidden, style);
        }
        first = false;
    }
    // Closes the array even when every file failed, which leaves an empty but complete one. The
    // bracket must be closed before the document is ended.
    if (array) {
        array->Document().EndArray();
        array->End();
    }
    // ExitFailure if an operand matched nothing or a file could not be read, even when other
    // reports were written.
    return status;
}

} // namespace quarnet
