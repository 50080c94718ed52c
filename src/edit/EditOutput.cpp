#include "edit/EditOutput.h"

#include "platform/stream/FileError.h"
#include "platform/stream/ReplacementFile.h"
#include "platform/stream/StandardOutput.h"

namespace quarnet {

void WriteEditedImage(const EditOutput& out, std::span<const std::uint8_t> bytes, const std::vector<EditInput>& inputs)
{
    if (out.Write) {
        // "-o - >> IMAGE" would change the image in place.
        if (const std::optional<FileIdentity> output = IdentityOfStandardOutput()) {
            for (const EditInput& in : inputs) {
                if (output->SameFile(in.Identity))
                    throw EFCreateError("standard output is " + in.What + "; nothing was written");
            }
        }
        out.Write(bytes);
        return;
    }
    if (const std::optional<FileIdentity> output = IdentityOfName(out.FileName)) {
        for (const EditInput& in : inputs) {
            if (output->SameFile(in.Identity))
                throw EFCreateError(FileErrorMessage("create", out.FileName, std::string_view("The file is " + in.What)));
        }
    }
    ReplacementFile file(out.FileName);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

void WriteEditedImage(const EditOutput& out, std::span<const std::uint8_t> bytes,
                      const std::optional<FileIdentity>& image)
{
    std::vector<EditInput> inputs;
    if (image)
        inputs.push_back({*image, "the image being read"});
    WriteEditedImage(out, bytes, inputs);
}

} // namespace quarnet
