#pragma once

#include "CliProcess.h"
#include "ImageBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// JSON as the program writes it, its members kept in their order.
using Json = nlohmann::ordered_json;

// A JSON string's characters as bytes, one per character (Latin-1), as the program maps
// them; a character above U+00FF fails the test.
inline std::string Bytes(const Json& text)
{
    const std::string utf8 = text.get<std::string>();
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
        } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size()) {
            bytes += static_cast<char>((lead & 0x03) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            ADD_FAILURE() << "a character above U+00FF in " << text;
            return bytes;
        }
    }
    return bytes;
}

// The names of an object's members, in order.
inline std::vector<std::string> Names(const Json& object)
{
    std::vector<std::string> names;
    for (const auto& member : object.items())
        names.push_back(member.key());
    return names;
}

// Runs quarnet-cli in a temporary working directory, on images built in the test.
class CliTest : public ::testing::Test {
protected:
    // Writes the image into the working directory and returns its absolute name.
    std::string Write(const std::string& name, const ImageBuilder& image) const
    {
        image.WriteTo(dir.File(name));
        return dir.File(name);
    }

    CliResult Run(const std::vector<std::string>& arguments) const { return RunCli(arguments, dir.Path()); }

    // Runs a command that must end with the given status (success, or diff's "different")
    // and say nothing on standard error, and parses its JSON output.
    Json RunJson(const std::vector<std::string>& arguments, int status = 0) const
    {
        const CliResult result = Run(arguments);
        EXPECT_EQ(result.Status, status) << result.Err;
        EXPECT_EQ(result.Err, "");
        return Json::parse(result.Out);
    }

    std::set<std::string> FilesIn(const std::filesystem::path& folder) const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::size_t from = 0;
        for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
            lines.push_back(text.substr(from, end - from));
        if (from < text.size())
            lines.push_back(text.substr(from));
        return lines;
    }

    TempDir dir;
};

// The bytes ExtractBlock writes for a header: span bytes from pos, fewer when the file ends.
inline std::vector<std::uint8_t> ExtractOf(const std::vector<std::uint8_t>& image, std::size_t pos, std::size_t span)
{
    pos = std::min(pos, image.size());
    span = std::min(span, image.size() - pos);
    const auto begin = image.begin() + static_cast<std::ptrdiff_t>(pos);
    return {begin, begin + static_cast<std::ptrdiff_t>(span)};
}

// A patterned image whose chain holds the given blocks, then a last one, "tail", that
// runs past the end of the file and out of the walk's bound.
inline ImageBuilder PatternedChain(const std::vector<std::pair<std::string, std::uint32_t>>& blocks, std::size_t size)
{
    std::vector<ImageBuilder::ChainBlock> chain;
    for (const auto& [name, span] : blocks)
        chain.push_back({.name = name, .span = span});
    chain.push_back({.name = "tail", .span = 0x1F0000});
    return ImageBuilder::Chain(chain, {.size = size, .fill = ImageBuilder::Fill::Pattern});
}
