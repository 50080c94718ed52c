/*
 * Picks the picture format from what follows the last dot of a file name.
 */
#include "map/MapFormat.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quarnet {

std::optional<MapFormat> MapFormatOf(std::string_view fileName)
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    // "map.old.PNG" gives "PNG"; a name ending in a dot gives an empty extension, which matches no
    // format.
    std::string extension(fileName.substr(dot + 1));
    // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which
    // would be undefined.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png")
        return MapFormat::Png;
    if (extension == "svg")
        return MapFormat::Svg;
    if (extension == "pdf")
        return MapFormat::Pdf;
    return std::nullopt;
}

} // namespace quarnet
