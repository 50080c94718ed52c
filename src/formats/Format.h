#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quarnet {

// Every format FindFormatEnd tells, in a fixed order; one fits in a byte, and None stands
// for none. Inside the program a format is this value; its name is spelled only where text
// meets the outside (messages, JSON, the manifest), through FormatName and FormatNamed.
enum class Format : std::uint8_t { None, Gzip, Xz, LzmaAlone, Bzip2, Zstd, Jpeg, Png, Elf, Squashfs, Cramfs, Jffs2 };

// The name of each format, as reports, the manifest and the libraries' callers spell it, in
// the order of Format after None: the one home of these names.
inline constexpr std::array<std::string_view, 11> FormatNames{
    "gzip", "xz", "lzma-alone", "bzip2", "zstd", "jpeg", "png", "elf", "squashfs", "cramfs", "jffs2"};

// "gzip", "lzma-alone", ...; empty for None.
constexpr std::string_view FormatName(Format format)
{
    const auto index = static_cast<std::size_t>(format);
    return index == 0 || index > FormatNames.size() ? std::string_view() : FormatNames[index - 1];
}

// The format of that name, exactly as FormatName spells it; nothing for any other text.
constexpr std::optional<Format> FormatNamed(std::string_view name)
{
    for (std::size_t i = 0; i < FormatNames.size(); ++i)
        if (FormatNames[i] == name)
            return static_cast<Format>(i + 1);
    return std::nullopt;
}

// The compressed streams, which Unpack decodes and Recompress encodes: gzip, xz,
// lzma-alone, bzip2, zstd.
constexpr bool IsCompressedFormat(Format format)
{
    return format == Format::Gzip || format == Format::Xz || format == Format::LzmaAlone || format == Format::Bzip2 ||
           format == Format::Zstd;
}

} // namespace quarnet
