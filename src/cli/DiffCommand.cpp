/*
 * Declares and runs the comparison of two images. Run works in stages: it plans how many bytes
 * hashing would take and stops if that passes the limit, reads both sides, fills in the digests,
 * pairs the blocks, judges the result and writes one report, JSON or plain. The report starts only
 * after the digests are complete, so a refusal or a stop leaves no half-written comparison. Both
 * end with status 2, which TroubleStatus also gives for errors that leave Run.
 */
#include "cli/DiffCommand.h"

#include "cli/Console.h"
#include "diff/DiffHashing.h"
#include "diff/DiffMatch.h"
#include "cli/DiffReports.h"
#include "diff/DiffSide.h"
#include "cli/HelpFormatter.h"
#include "cli/PlainStyle.h"
#include "cli/ProgressLine.h"
#include "platform/stream/WorkingDirectory.h"
#include "cli/DiffVerdict.h"

#include <fmt/format.h>

namespace quarnet {

void DiffCommand::Declare(CLI::App& command)
{
    // This text passes through fmt::format for its placeholder, so a literal brace added to it
    // must be doubled; the --json text below is used as written. The shift by 30 gives whole GiB
    // and drops any fraction: 3221225472 bytes would show as 3.
    SetHelp(command, "quarnet-cli diff A B [--json] [--max-hashed SIZE] [--human]", "compare the blocks of two images by name",
            fmt::format(R"(Compares the blocks of two images. Blocks are matched by name in chain order: the n-th
block of a name in A with the n-th block of that name in B. Each pair shows both blocks'
positions, sizes, versions and dates, and whether their extracts (the bytes extract would
write) are identical, with the SHA-256 of each. A pair that differs tells whether its
headers differ (and in which fields: span, length, version, date, bytes 0-3 and bytes
12-15, the last two with their values, or, over the same payload, other bytes of the 64)
and whether its payloads, the bytes after the headers, differ: a block whose version
changed over the same data reads "header different (version), payload identical", one
whose check value alone changed "header different (check value 0x8138B422 → 0x432E8E1D),
payload identical". Blocks found on one side only are listed as such. Pairs
and blocks only in A come in A's chain order, then blocks only in B in B's.

Each distinct extract is hashed once: when A and B hold the same bytes, B's digests are
A's, as long as every byte hashed for A reads the same from B at the time (otherwise B is
hashed itself). Before hashing, diff adds up the bytes it will hash; when that is more
than --max-hashed ({bytes} GiB unless raised), it prints nothing and says how much it would
have hashed. A chain of overlapping blocks can otherwise ask for terabytes from a 2 MiB
image. The limit also holds while it hashes: should an image change meanwhile, diff stops
before the first byte past it, prints no comparison and says so.

Sizes are in bytes (with --human in K, M and G as ls -h writes them); positions are
hexadecimal. On a terminal the digests are shortened to their first 12 hexadecimal digits
and "…", as git shortens hashes, and what changed in a pair is cut with "…" where its
line would pass the terminal's width; a pipe or a file gets them whole, and so does
--json. When standard error is a terminal and hashing takes more than a second, a line
there shows how far it has come; it is erased at the end.

Two recognised images are identical when every block is paired and every pair is
identical; a file that is not a recognised image is identical only to a file of the same
bytes.

Exit status, as cmp and diff have it: 0 when A and B are identical, 1 when they differ,
2 on trouble: a file that cannot be read, a command line that cannot be understood, or
the limit refusing or stopping the diff.)",
                        fmt::arg("bytes", DefaultMaxHashedBytes >> 30)));
    // CLI11 fills operands in the order they are added, so A has to come before B.
    command.add_option("A", A, "the first image")->required();
    command.add_option("B", B, "the second image")->required();
    // AsSizeValue(false) reads K and KB alike as powers of 1024, so "2G" stores 2 * 1024 * 1024 *
    // 1024 = 2147483648 in MaxHashed. The empty description keeps the validator's own text out of
    // the help.
    command.add_option("--max-hashed", MaxHashed, fmt::format("hash at most SIZE bytes of extracts in all (default {}G);\nK, M, G, T are powers of 1024", DefaultMaxHashedBytes >> 30))
        ->type_name("SIZE")
        ->transform(CLI::AsSizeValue(false).description(""));
    command.add_flag("--json", Json, R"(one JSON object:
{"a": SIDE, "b": SIDE, "identical",
"summary": {"identical", "different", "only_a", "only_b"},
"blocks": [{"name", "occurrence", "status", "a": BLOCK, "b": BLOCK,
"header", "payload", "header_fields"}, ...]}
SIDE is {"file", "size", "signature", "end", "blocks"} as info has
them, with "blocks" the number of blocks. "status" is "identical",
"different", "only-a" or "only-b"; the missing side's BLOCK is null.
BLOCK is {"pos", "span", "length", "version", "date", "word0",
"word12", "past_end", "extract_size", "sha256", "payload_size",
"payload_sha256"}: "word0" and "word12" are header bytes 0-3 and
12-15 (8 hexadecimal digits), the payload is the extract after its
64-byte header. "header" and "payload" are "identical" or
"different" for a pair, null for a block on one side only.
"header_fields" lists the fields that differ ("span", "length",
"version", "date", "bytes 0-3", "check value", "other bytes"), null
for a block on one side only. "occurrence" counts the blocks of that
name from 1. "identical" is true when every block is paired and every
pair is identical (or, when neither is a recognised image, when the
files hold the same bytes).)");
    // excludes() looks the other option up by name, so --json has to be added first.
    command.add_flag("--human", Human, "plain sizes in K, M, G (powers of 1024) as ls -h writes them")->excludes("--json");
}

int DiffCommand::Run(Console& console) const
{
    ProgressLine progress(console, "diff");
    // What will be hashed is known before a byte is: a hostile chain of overlapping blocks
    // can ask for terabytes from a 2 MiB image.
    const DiffHashing hashing = PlanDiffHashing(AbsoluteFileName(A), AbsoluteFileName(B));
    // An empty result means hashing may go ahead; otherwise the text is the whole message for the
    // user.
    if (const std::optional<std::string> refusal = RefuseToHash(hashing, MaxHashed)) {
        console.Error(*refusal);
        return ExitTrouble;
    }
    // One image buffer serves both: each side copies what it needs before the next load.
    DiffSide a = ReadDiffSide(AbsoluteFileName(A));
    DiffSide b = ReadDiffSide(AbsoluteFileName(B));
    // The plan came from an earlier look at the files, so the limit is passed on to hold during
    // hashing as well. When it stops the work, the partly filled sides are simply dropped.
    try {
        DigestExtracts(a, b, hashing, MaxHashed, progress);
    } catch (const EHashLimit& stop) {
        console.Error(stop.what());
        return ExitTrouble;
    }
    progress.Stage("writing the report", 0, WorkUnit::Blocks);
    // The entries point at blocks of a and b, so both sides have to stay in place until the report
    // is written. The digests must be filled in by now, since comparing a pair's extracts relies
    // on them.
    const std::vector<DiffEntry> entries = MatchBlocks(a, b);
    // Counts alone cannot settle it: two unrecognised files have no blocks and so no differing
    // entries, yet may hold different bytes. The verdict therefore takes the sides as well.
    const quarnet::DiffVerdict verdict = quarnet::JudgeDiff(a, b, Summarise(entries));
    if (Json)
        PutDiffJson(console.Out, a, b, entries, verdict);
    else
        PutDiffPlain(console.Out, a, b, entries, verdict, PlainStyle::ForStandardOutput(Human));
    // Differing images are a normal result, kept apart from trouble so that a script can tell 1
    // from 2.
    return verdict.Identical ? ExitIdentical : ExitDifferent;
}

} // namespace quarnet
