#pragma once

#include "platform/stream/FileIdentity.h"
#include "platform/stream/OutputIsInput.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quarnet {

// Where an image that pack, replace or verify --fix built goes: a file written through
// ReplacementFile, or, with Write set, to Write (standard output: the caller has refused a
// terminal there and made the stream binary).
struct EditOutput {
    EditOutput() = default;
    EditOutput(std::string fileName) // NOLINT: a file name is an output
        : FileName(std::move(fileName))
    {
    }
    EditOutput(const char* fileName)
        : FileName(fileName)
    {
    }

    std::string FileName;
    std::function<void(std::span<const std::uint8_t>)> Write;
};

// Writes bytes to out. An output that is one of inputs, by identity (links followed), is
// refused (RefuseOutputThatIsInput), so no input is ever written over and an image is never
// changed in place.
void WriteEditedImage(const EditOutput& out, std::span<const std::uint8_t> bytes, const std::vector<InputFile>& inputs);
// The same with the image as the one input, when given.
void WriteEditedImage(const EditOutput& out, std::span<const std::uint8_t> bytes,
                      const std::optional<FileIdentity>& image);

} // namespace quarnet
