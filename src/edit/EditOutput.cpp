#include "edit/EditOutput.h"

#include "platform/stream/FileError.h"
#include "platform/stream/PlatformError.h"
#include "platform/stream/ReplacementFile.h"
#include "platform/stream/StandardOutput.h"

namespace quarnet {

void WriteEditedImage(const EditOutput& out, std::span<const std::uint8_t> bytes,
                      const std::optional<FileIdentity>& image)
{
    if (out.Write) {
        // "-o - >> IMAGE" would change the image in place.
        const std::optional<FileIdentity> output = IdentityOfStandardOutput();
        if (image && output && output->SameFile(*image))
            throw EFCreateError(FileErrorMessage("write", "standard output", std::string_view("it is the image being read")));
        out.Write(bytes);
        return;
    }
    if (image) {
        const std::optional<FileIdentity> output = IdentityOfName(out.FileName);
        if (output && output->SameFile(*image))
            throw EFCreateError(FileErrorMessage("create", out.FileName, std::string_view("The file is the image being read")));
    }
    ReplacementFile file(out.FileName);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

} // namespace quarnet
