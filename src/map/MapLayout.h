#pragma once

#include "map/ImageMap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarnet {

// Where each part of the picture of an image goes, in the picture's units (pixels of the
// PNG, points of the SVG and PDF). The file runs along the x axis to scale.
class MapLayout {
public:
    struct Box {
        double X = 0, Y = 0, Width = 0, Height = 0;
    };
    struct Colour {
        double R = 0, G = 0, B = 0;
    };

    // Beyond this many blocks the bands give way to ticks at the headers, counted per column.
    static constexpr std::size_t MostBands = 4096;
    // The legend lists at most this many blocks.
    static constexpr std::size_t MostLegendRows = 96;

    explicit MapLayout(const ImageMap& map);

    // How many of a chain's first blocks the picture draws or lists one by one: all of them
    // while it draws bands, else those its legend lists; of the rest it needs the headers.
    static std::size_t BlocksShownOneByOne(std::size_t blockCount)
    {
        return blockCount <= MostBands ? blockCount : MostLegendRows;
    }

    double Width() const { return width_; }
    double Height() const { return height_; }
    // The file offsets the axis covers: the file, and any header beyond its end.
    std::uint64_t AxisEnd() const { return axisEnd_; }

    double XOf(std::uint64_t offset) const;
    Box Title() const { return {Margin, Margin, width_ - 2 * Margin, TitleHeight}; }
    Box Bands() const { return bands_; }
    Box Entropy() const { return entropy_; }
    Box Legend() const { return legend_; }
    bool DrawsBands() const { return drawsBands_; }
    // The band of the block, clipped to the axis; its top strip carries no text.
    Box BandOf(const MapBlock& block) const;
    static constexpr double BandStrip = 6;
    static Colour BandColour(std::size_t index);
    static Colour CurveColour() { return {0.12, 0.30, 0.62}; }
    static Colour CurveFillColour() { return {0.72, 0.81, 0.93}; }

    std::size_t LegendRows() const { return legendRows_; }
    double LegendColumnWidth() const { return (legend_.Width) / static_cast<double>(legendColumns_); }
    static constexpr double LegendRowHeight = 17;

private:
    static constexpr double Margin = 16;
    static constexpr double AxisLeft = 64;
    static constexpr double TitleHeight = 44;

    double width_ = 1200;
    double height_ = 0;
    std::uint64_t axisEnd_ = 1;
    Box bands_, entropy_, legend_;
    bool drawsBands_ = true;
    std::size_t legendRows_ = 0;
    std::size_t legendColumns_ = 1;
};

} // namespace quarnet
