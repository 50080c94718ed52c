/*
 * Compares an output's device and inode with those of each input and throws on the first match, so
 * a second name or link to the same file is caught too. The forms for a single input wrap it in a
 * span of one and share the loop.
 */
#include "platform/stream/OutputIsInput.h"

#include "platform/stream/FileError.h"
#include "platform/stream/StandardOutput.h"

#include <optional>
#include <string_view>

namespace quarnet {

void RefuseOutputThatIsInput(const std::string& outputFileName, std::span<const InputFile> inputs)
{
    // A name that yields no identity, such as that of a file not yet created, matches no input and
    // passes.
    const std::optional<FileIdentity> output = IdentityOfName(outputFileName);
    if (!output)
        return;
    for (const InputFile& input : inputs)
        if (output->SameFile(input.Identity))
            throw EFCreateError(FileErrorMessage("create", outputFileName, std::string_view("The file is " + input.What)));
}

void RefuseOutputThatIsInput(const std::string& outputFileName, const InputFile& input)
{
    RefuseOutputThatIsInput(outputFileName, std::span<const InputFile>(&input, 1));
}

void RefuseStandardOutputThatIsInput(std::span<const InputFile> inputs)
{
    const std::optional<FileIdentity> output = IdentityOfStandardOutput();
    if (!output)
        return;
    for (const InputFile& input : inputs)
        if (output->SameFile(input.Identity))
            throw EFCreateError("standard output is " + input.What + "; nothing was written");
}

void RefuseStandardOutputThatIsInput(const InputFile& input)
{
    RefuseStandardOutputThatIsInput(std::span<const InputFile>(&input, 1));
}

} // namespace quarnet
