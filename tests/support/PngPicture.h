/*
 * Decodes a PNG held in memory into a cairo surface and compares its pixels with the colours a
 * test expects. Picture feeds the bytes to cairo through ReadPng, which keeps its place in a
 * PngReader, and then owns the surface. At gives a pixel as a plain number, which Near and IsDark
 * judge without needing the surface.
 */
#pragma once

#include "map/MapLayout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace quarnet;

// A PNG decoded by cairo, read back pixel by pixel, for tests of the picture of an image.
// Header-only: a test that includes it links cairo.
namespace PngPicture {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

struct PngReader {
    // A reference, not a copy: the vector must outlive the reader, which here lives as long as
    // Picture's constructor.
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
};

inline cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    // Cairo expects exactly the length it asks for, so a short rest is an error rather than a
    // partial read. Subtracting is sound because the position never passes the size.
    if (reader->bytes.size() - reader->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::copy_n(reader->bytes.begin() + static_cast<std::ptrdiff_t>(reader->at), length, data);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The decoded PNG, read pixel by pixel.
class Picture {
public:
    explicit Picture(const std::vector<std::uint8_t>& png)
    {
        PngReader reader{png};
        surface_.reset(cairo_image_surface_create_from_png_stream(ReadPng, &reader));
        // Cairo reports failure through an error surface, not a null pointer, so the status has to
        // be asked for. The surface is already owned here and is released when this throws.
        if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("not a PNG");
        cairo_surface_flush(surface_.get());
    }
    int Width() const { return cairo_image_surface_get_width(surface_.get()); }
    int Height() const { return cairo_image_surface_get_height(surface_.get()); }

    // The pixel as 0xRRGGBB.
    std::uint32_t At(double x, double y) const
    {
        const unsigned char* data = cairo_image_surface_get_data(surface_.get());
        const int stride = cairo_image_surface_get_stride(surface_.get());
        // The stride counts bytes, so the row is found before the cast to 32-bit pixels.
        // Coordinates are cut to whole numbers, 12.7 to 12, and not checked: they must lie inside
        // Width() and Height().
        const auto pixel = reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(y) * stride)[static_cast<int>(x)];
        return pixel & 0xFFFFFF;
    }

private:
    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface_;
};

inline std::uint32_t Rgb(const MapLayout::Colour& colour)
{
    // Channels must lie from 0 to 1, or they spill into their neighbours; 0.5 gives 127.5, rounded
    // to 128.
    const auto channel = [](double c) { return static_cast<std::uint32_t>(std::lround(c * 255)); };
    return channel(colour.R) << 16 | channel(colour.G) << 8 | channel(colour.B);
}

// Equal but for cairo's rounding of each channel to 8 bits.
inline bool Near(std::uint32_t pixel, const MapLayout::Colour& colour)
{
    const std::uint32_t want = Rgb(colour);
    for (const int shift : {16, 8, 0}) {
        // Signed values let the difference go below zero: against 0x80, both 0x7F and 0x81 pass
        // and 0x82 fails.
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(a - b) > 1)
            return false;
    }
    return true;
}

inline bool IsDark(std::uint32_t pixel)
{
    // Dark means a channel average below 100: 0x636363 sums to 297 and is dark, 0x646464 sums to
    // 300 and is not.
    return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 100;
}

} // namespace PngPicture
