/*
 * Sends a finished image to a callback or to a file, in both cases only after the check against
 * the inputs has returned. The overload for a single image puts its identity in a list and
 * forwards.
 */
#include "edit/EditOutput.h"

#include "platform/stream/ReplacementFile.h"

namespace quarnet {

void WriteEditedImage(const EditOutput& out, std::span<const std::uint8_t> bytes, const std::vector<InputFile>& inputs)
{
    if (out.Write) {
        RefuseStandardOutputThatIsInput(inputs);
        out.Write(bytes);
        return;
    }
    RefuseOutputThatIsInput(out.FileName, inputs);
    ReplacementFile file(out.FileName);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

void WriteEditedImage(const EditOutput& out, std::span<const std::uint8_t> bytes,
                      const std::optional<FileIdentity>& image)
{
    std::vector<InputFile> inputs;
    // Without an identity the list stays empty, so there is no input to compare the output with.
    if (image)
        inputs.push_back(ImageBeingRead(*image));
    WriteEditedImage(out, bytes, inputs);
}

} // namespace quarnet
