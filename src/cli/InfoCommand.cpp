#include "InfoCommand.h"

#include "CommandLine.h"
#include "Console.h"
#include "ImageListing.h"
#include "InfoReports.h"
#include "JsonWriter.h"
#include "WorkingDirectory.h"

int RunInfo(const CommandLine& line, Console& console)
{
    const ImageListing listing = ListImage(AbsoluteFileName(line.Operands[0]));
    if (line.Json) {
        JsonWriter json(console.Out);
        PutInfoJson(json, listing);
    } else {
        PutInfoPlain(console.Out, listing);
    }
    return ExitSuccess;
}
