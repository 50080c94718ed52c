/*
 * Turns a map into an encoded picture in memory: it lays the map out, opens a cairo surface for
 * the format, paints, and returns the bytes. SVG and PDF stream into the vector and are whole only
 * once the surface is finished, while PNG is encoded from the painted image in a step of its own.
 * A cairo error status at any check becomes an EMapRenderError.
 */
#include "drawing/MapRender.h"

#include "map/MapLayout.h"
#include "drawing/MapPainter.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <memory>
#include <string>

namespace quarnet {

namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

void Check(cairo_status_t status)
{
    if (status != CAIRO_STATUS_SUCCESS)
        throw EMapRenderError(std::string("Cannot draw the map. ") + cairo_status_to_string(status));
}

Surface CreateSurface(MapFormat format, const MapLayout& layout, std::vector<std::uint8_t>& bytes)
{
    const double width = layout.Width();
    const double height = layout.Height();
    switch (format) {
    case MapFormat::Png:
        return Surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height)));
    case MapFormat::Svg:
        return Surface(cairo_svg_surface_create_for_stream(AppendBytes, &bytes, width, height));
    case MapFormat::Pdf:
        return Surface(cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, width, height));
    }
    return nullptr;
}

} // namespace

std::vector<std::uint8_t> RenderMap(const ImageMap& map, MapFormat format)
{
    const MapLayout layout(map);
    std::vector<std::uint8_t> bytes;
    // The surface writes into bytes, and may still do so when it is destroyed after a failed
    // check, so bytes must be declared first and outlive it.
    Surface surface = CreateSurface(format, layout, bytes);
    Check(cairo_surface_status(surface.get()));
    {
        Context cr(cairo_create(surface.get()));
        Check(cairo_status(cr.get()));
        PaintMap(cr.get(), map, layout);
        // Cairo keeps the first error in the context and ignores later drawing, so one check
        // covers all of PaintMap.
        Check(cairo_status(cr.get()));
    }
    if (format == MapFormat::Png)
        Check(cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &bytes));
    cairo_surface_finish(surface.get());
    Check(cairo_surface_status(surface.get()));
    return bytes;
}

} // namespace quarnet
