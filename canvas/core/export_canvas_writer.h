#pragma once
// The canvas routines' writer hook (CanvasWriter, canvas_device.h) on top of the PiCTeX, EPS and
// SVG writers. The window makes one for the running export with its palette and two look-ups
// for its font slots: the font description and the extent of a text in the slot's font, which
// the device measures.

#include <functional>
#include <string>

#include "canvas/core/canvas_device.h"
#include "canvas/core/export_writer.h"
#include "base/palette.h"

namespace marlith {

// The writers' view of a window's world view and drawing area (the visibility test uses the
// grid range while its flag is on).
ExportView ExportViewOf(const WorldView& view, const DrawingArea& area);

class ExportCanvasWriter : public CanvasWriter {
public:
    using FontLookup = std::function<ExportFont(int slot)>;
    using ExtentLookup = std::function<TextExtent(const std::string& text, int slot)>;

    ExportCanvasWriter(ExportWriter& writer, const Palette& palette, FontLookup fonts, ExtentLookup extents);

    ExportFormat Format() const override;
    void Comment(std::string_view text) override { writer_.Comment(text); }
    void WorldSegment(Vec2 a, Vec2 b, const LineStyle& style) override;
    void Arrowhead(Vec2 tip, Vec2 direction, Real length, bool filled) override;
    void FilledPolygon(const Vec2* world, const PixelPoint* pixels, int count, const LineStyle& style) override;
    void Marker(Vec2 world, PixelPoint pixel, int shape, int size, bool hollow) override;
    void GridMark(PixelPoint centre, int half, const LineStyle& style) override;
    void Text(const WriterText& text) override;
    void PixelLine(PixelPoint a, PixelPoint b, const LineStyle& style) override;
    void DottedLines(bool dotted) override;
    // The frame around the picture: PiCTeX's own frame of rules; in EPS and SVG the edge of the
    // picture, inside its bounding box.
    void Border(const Vec2* corners, int count, int width) override;

    // The pen of a style with its palette colour.
    RgbLineStyle Resolve(const LineStyle& style) const;

private:
    ExportWriter& writer_;
    const Palette& palette_;
    FontLookup fonts_;
    ExtentLookup extents_;
};

}  // namespace marlith
