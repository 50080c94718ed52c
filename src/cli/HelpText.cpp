/*
 * Keeps the help of the program and of its commands as fixed texts, together with the version
 * line. HelpText picks a text by command and VersionText returns the version; both hand out views
 * of string literals, which stay valid for the whole run and need no freeing. The build must
 * define QUARNET_VERSION, or compilation stops at the #error above the texts.
 */
#include "HelpText.h"

#ifndef QUARNET_VERSION
#error "QUARNET_VERSION must name the project version"
#endif

namespace {

constexpr std::string_view ProgramHelp = R"(Usage: quarnet-cli COMMAND ...
Reads firmware images (".bin") of Ali3329-series devices: lists their blocks, tells the
device, cuts blocks out into files and compares two images block by block.

Commands:
  info IMAGE [--json]                        the file's size, signature, device and blocks
  extract IMAGE (NAME... | --all) [-C DIR] [--numbered]
                                             write blocks to NAME.bin files
  diff A B [--json]                          compare the blocks of two images by name

Options:
  -h, --help     show this help; after a command, that command's help
      --version  show the version

Texts from an image are bytes. Plain output and messages show a byte below 0x20, 0x7F and
0x80 to 0xFF as \xNN and a backslash as \\ (paths keep their bytes from 0x80 on), and a
double quote inside a quoted text as \"; JSON output writes each byte as the character of the
same code (Latin-1), so encoding a decoded string as Latin-1 gives back its bytes.

Exit status: 0 on success, 1 when a file cannot be opened, read or written or a block asked
for was not written, 2 when the command line cannot be understood.
)";

// The keys and the values of "end" are typed out by hand, not generated from the code that writes
// the JSON, so a change to that output needs the same change here.
constexpr std::string_view InfoHelp = R"(Usage: quarnet-cli info IMAGE [--json]
Shows what opening IMAGE in the window shows, and more: the file's size, whether the
signature "SMT" is at bytes 32 to 34, the CPU and type told by the second block's name,
and, for a recognised image, one row per block in chain order with its position, span,
length, name, version and date, and whether its extract would run past the end of the
file. Only the first 0x1F0000 bytes are examined. Last comes how the walk over the chain
ended: at the bound, at a header whose step is 0, or at a position it had visited.

A file that is not a recognised image is no error: it shows its size, no signature and no
blocks.

Options:
  --json     one JSON object:
             {"file", "size", "signature", "cpu", "type", "end", "blocks": [{"pos", "span",
             "length", "name", "version", "date", "past_end"}, ...]}
             "cpu" and "type" are null when the device table has no answer. "end" is
             "bound", "zero-step" or "repeat", and null for a file that is not recognised
             (no walk runs over it).
  -h, --help show this help
)";

// The second usage line is indented by hand to stand under the first, since this text passes
// through no formatter. Names and --all are shown as two separate forms because a call uses one or
// the other.
constexpr std::string_view ExtractHelp = R"(Usage: quarnet-cli extract IMAGE NAME... [-C DIR] [--numbered]
       quarnet-cli extract IMAGE --all [-C DIR] [--numbered]
Does what Save Block does in the window: walks the chain of a recognised IMAGE, reading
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

Options:
  --all        extract every block of the chain
  --numbered   write each block to NN-NAME.bin, NN its chain number
  -C DIR       write the files into DIR instead of the working directory
  -h, --help   show this help

A block that cannot be written is reported on standard error and the others are still
written. Exit status 1 when IMAGE is not a recognised image (nothing is written), when a
NAME matches no block, or when a block could not be written or its name was refused.
)";

// As an example of the pairing told here, take two blocks named logo in A and one in B: the first
// two pair up as occurrence 1, the second of A is listed as "only-a" with occurrence 2 and a null
// "b", and the overall "identical" is false.
constexpr std::string_view DiffHelp = R"(Usage: quarnet-cli diff A B [--json]
Compares the blocks of two images. Blocks are matched by name in chain order: the n-th
block of a name in A with the n-th block of that name in B. Each pair shows both blocks'
positions, sizes, versions and dates, and whether their extracts (the bytes extract would
write) are identical, with the SHA-256 of each. Blocks found on one side only are listed
as such. Pairs and blocks only in A come in A's chain order, then blocks only in B in B's.

Options:
  --json     one JSON object:
             {"a": SIDE, "b": SIDE, "identical", "summary": {"identical", "different",
             "only_a", "only_b"}, "blocks": [{"name", "occurrence", "status", "a": BLOCK,
             "b": BLOCK}, ...]}
             SIDE is {"file", "size", "signature", "end", "blocks"} as info has them, with
             "blocks" the number of blocks. "status" is "identical", "different",
             "only-a" or "only-b"; the missing side's BLOCK is null. BLOCK is {"pos",
             "span", "length", "version", "date", "past_end", "extract_size", "sha256"}.
             "occurrence" counts the blocks of that name from 1. "identical" is true when
             every block is paired and every pair is identical.
  -h, --help show this help
)";

// Adjacent literals are joined at compile time, so QUARNET_VERSION has to expand to a quoted
// string, not a bare number; "1.2" would give "quarnet-cli 1.2" and a line feed. The line feed
// belongs to the text, so a caller adding its own would print an empty line.
constexpr std::string_view Version = "quarnet-cli " QUARNET_VERSION "\n";

} // namespace

std::string_view HelpText(Command command)
{
    // There is no default label, so a compiler that checks enum switches can point here when
    // Command gains a value.
    switch (command) {
    case Command::Info:
        return InfoHelp;
    case Command::Extract:
        return ExtractHelp;
    case Command::Diff:
        return DiffHelp;
    case Command::ProgramHelp:
    // Version has no help of its own and shares the program's; its own output comes from
    // VersionText.
    case Command::Version:
        break;
    }
    // Standing after the switch, this also answers for a value outside the cases, so the function
    // returns a text on every path.
    return ProgramHelp;
}

std::string_view VersionText()
{
    return Version;
}
