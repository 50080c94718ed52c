#include "map/MapLayout.h"

#include "image/ImageLayout.h"

#include <algorithm>
#include <array>

namespace quarnet {

MapLayout::MapLayout(const ImageMap& map)
{
    axisEnd_ = std::max<std::uint64_t>(map.FileSize, 1);
    for (const std::uint32_t header : map.Headers)
        axisEnd_ = std::max<std::uint64_t>(axisEnd_, std::uint64_t{header} + HeaderSize);
    drawsBands_ = map.BlockCount() <= MostBands;

    const double plotWidth = width_ - AxisLeft - 2 * Margin;
    double y = Margin + TitleHeight + 12;
    bands_ = {AxisLeft, y, plotWidth, 58};
    y += bands_.Height + 34; // room for the markers under the bands
    entropy_ = {AxisLeft, y, plotWidth, 140};
    y += entropy_.Height + 40; // the offsets under the plot
    const std::size_t listed = std::min(map.BlockCount(), MostLegendRows);
    // Two columns at most: a third left a block's note too little room to be read.
    legendColumns_ = listed <= 8 ? 1 : 2;
    legendRows_ = (listed + legendColumns_ - 1) / legendColumns_;
    const bool more = map.BlockCount() > listed;
    legend_ = {Margin, y, width_ - 2 * Margin, LegendRowHeight * static_cast<double>(legendRows_ + (more ? 1 : 0))};
    height_ = legend_.Y + legend_.Height + Margin;
}

double MapLayout::XOf(std::uint64_t offset) const
{
    const double share = static_cast<double>(std::min(offset, axisEnd_)) / static_cast<double>(axisEnd_);
    return bands_.X + share * bands_.Width;
}

MapLayout::Box MapLayout::BandOf(const MapBlock& block) const
{
    const double x0 = XOf(block.Pos);
    const double x1 = XOf(std::uint64_t{block.Pos} + std::max<std::uint64_t>(block.Step(), 1));
    return {x0, bands_.Y, std::max(x1 - x0, 1.0), bands_.Height};
}

MapLayout::Colour MapLayout::BandColour(std::size_t index)
{
    // Eight well-separated hues of moderate lightness, so black text reads on each.
    static constexpr std::array<Colour, 8> Palette{{
        {0.55, 0.73, 0.88}, {0.99, 0.73, 0.47}, {0.60, 0.84, 0.58}, {0.95, 0.60, 0.60},
        {0.77, 0.69, 0.87}, {0.80, 0.68, 0.60}, {0.96, 0.71, 0.86}, {0.80, 0.80, 0.52},
    }};
    return Palette[index % Palette.size()];
}

} // namespace quarnet
