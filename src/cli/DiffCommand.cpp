#include "DiffCommand.h"

#include "CommandLine.h"
#include "Console.h"
#include "DiffMatch.h"
#include "DiffReports.h"
#include "DiffSide.h"
#include "JsonWriter.h"
#include "WorkingDirectory.h"

int RunDiff(const CommandLine& line, Console& console)
{
    // One image buffer serves both: each side copies what it needs before the next load.
    const DiffSide a = ReadDiffSide(AbsoluteFileName(line.Operands[0]));
    const DiffSide b = ReadDiffSide(AbsoluteFileName(line.Operands[1]));
    const std::vector<DiffEntry> entries = MatchBlocks(a, b);
    if (line.Json) {
        JsonWriter json(console.Out);
        PutDiffJson(json, a, b, entries);
    } else {
        PutDiffPlain(console.Out, a, b, entries);
    }
    return ExitSuccess;
}
