#pragma once

#include "platform/stream/FileIdentity.h"

#include <span>
#include <string>

namespace quarnet {

// A file a command reads, which none of its outputs may be: written over, it would be lost
// (an image is never changed in place), and through a hard or symbolic link the user's way
// to it would be taken. What names it in the refusal ("the image being read").
struct InputFile {
    FileIdentity Identity;
    std::string What;
};

// The image a command reads, as an input its outputs must not be.
inline InputFile ImageBeingRead(const FileIdentity& image)
{
    return {image, "the image being read"};
}

// Raises EFCreateError "Cannot create file "<path>". The file is <what>" when the name
// outputFileName leads (links followed) to one of inputs. The one check of an output's
// name against what is read; compare the identity of the open that was read, not of the
// name opened again, which may meanwhile lead elsewhere.
void RefuseOutputThatIsInput(const std::string& outputFileName, std::span<const InputFile> inputs);
void RefuseOutputThatIsInput(const std::string& outputFileName, const InputFile& input);
// Raises EFCreateError "standard output is <what>; nothing was written" when standard
// output goes to one of inputs ("... >> IMAGE" would change the image in place).
void RefuseStandardOutputThatIsInput(std::span<const InputFile> inputs);
void RefuseStandardOutputThatIsInput(const InputFile& input);

} // namespace quarnet
