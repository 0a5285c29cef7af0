/*
 * Adapts the canvas drawing hook to whichever concrete export writer is running, PiCTeX, EPS or
 * SVG, by testing its type with dynamic_cast on each call. Palette-indexed line styles become RGB
 * pens through Resolve. Fonts and text extents come from the two look-ups given at construction.
 * Several calls apply to only some formats and do nothing for the rest: arrowheads and dotted-line
 * switching are PiCTeX-only, grid marks are SVG-only, and pixel lines cover EPS and SVG.
 * ExportViewOf copies a window's world view and drawing area into the plain structure the writers
 * read.
 */
#include "canvas/core/export_canvas_writer.h"

#include <utility>
#include <vector>

#include "canvas/core/canvas_geometry.h"
#include "canvas/core/export_eps.h"
#include "canvas/core/export_pictex.h"
#include "canvas/core/export_svg.h"

namespace marlith {

ExportView ExportViewOf(const WorldView& view, const DrawingArea& area) {
    ExportView v;
    v.xMin = view.corners.xLow;
    v.xMax = view.corners.xHigh;
    v.yMin = view.corners.yLow;
    v.yMax = view.corners.yHigh;
    v.unitsPerPixelX = view.unitsPerPixelX;
    v.unitsPerPixelY = view.unitsPerPixelY;
    v.width = area.width;
    v.height = area.height;
    v.left = area.left;
    v.top = area.top;
    // The integer flag becomes a bool, and the grid range is copied whether or not it is on.
    v.useGridRange = view.gridRangeOn != 0;
    v.gridXMin = view.gridRange.xLow;
    v.gridXMax = view.gridRange.xHigh;
    v.gridYMin = view.gridRange.yLow;
    v.gridYMax = view.gridRange.yHigh;
    return v;
}

ExportCanvasWriter::ExportCanvasWriter(ExportWriter& writer, const Palette& palette, FontLookup fonts,
                                       ExtentLookup extents)
    : writer_(writer), palette_(palette), fonts_(std::move(fonts)), extents_(std::move(extents)) {}

ExportFormat ExportCanvasWriter::Format() const {
    switch (writer_.format()) {
    case ExportWriter::Format::Pictex: return ExportFormat::Pictex;
    case ExportWriter::Format::Eps: return ExportFormat::Eps;
    case ExportWriter::Format::Svg: return ExportFormat::Svg;
    }
    // Reached only for a value outside the three listed enumerators.
    return ExportFormat::None;
}

RgbLineStyle ExportCanvasWriter::Resolve(const LineStyle& style) const {
    RgbLineStyle r;
    r.Colour = palette_.PaletteColour(style.ColourIndex);
    r.Width = style.Width;
    r.LineType = static_cast<int16_t>(style.LineType);
    return r;
}

void ExportCanvasWriter::WorldSegment(Vec2 a, Vec2 b, const LineStyle& style) {
    if (auto* p = dynamic_cast<PictexWriter*>(&writer_)) {
        // Rules for the axis-parallel pieces, plots for the others; the line style is the one
        // set by DottedLines.
        p->PictexSegment(a, b, 0);
        return;
    }
    if (auto* e = dynamic_cast<EpsWriter*>(&writer_)) {
        e->EpsSegment(a, b, Resolve(style));
        return;
    }
    // Any writer other than the three draws nothing here.
    if (auto* s = dynamic_cast<SvgWriter*>(&writer_)) s->SvgWorldLine(a, b, Resolve(style));
}

void ExportCanvasWriter::Arrowhead(Vec2 tip, Vec2 direction, Real length, bool filled) {
    auto* p = dynamic_cast<PictexWriter*>(&writer_);
    // Only PiCTeX gets arrowheads, and the other formats silently skip them.
    if (!p) return;
    Vec2 corners[2];
    const bool ok = ArrowheadPoints(direction, length, writer_.View().AspectRatio(), corners[0], corners[1]);
    // When ArrowheadPoints cannot produce the corners, PiCTeX receives null and works without
    // them.
    p->PictexArrowhead(direction, tip, length, filled, ok ? corners : nullptr);
}

void ExportCanvasWriter::FilledPolygon(const Vec2* world, const PixelPoint* pixels, int count, const LineStyle& style) {
    const RgbLineStyle pen = Resolve(style);
    // Widths below one become one, so the outline is never dropped.
    const int width = pen.Width < 1 ? 1 : pen.Width;
    if (auto* s = dynamic_cast<SvgWriter*>(&writer_)) {
        // SVG takes pixel coordinates, copied into its own point type. A non-positive count yields
        // an empty buffer.
        std::vector<ExportPixel> px(count > 0 ? std::size_t(count) : 0);
        for (int i = 0; i < count; ++i) px[std::size_t(i)] = {pixels[i].x, pixels[i].y};
        s->SvgPolygon(px.data(), count, false, pen.Colour, width, pen.Colour, 0);
        return;
    }
    // Other writers get world coordinates. Fill and outline share the pen colour, and pattern 0
    // means a solid fill.
    writer_.Polygon(world, count, false, pen.Colour, width, pen.Colour, 0);
}

void ExportCanvasWriter::Marker(Vec2 world, PixelPoint pixel, int shape, int size, bool hollow) {
    if (auto* p = dynamic_cast<PictexWriter*>(&writer_)) {
        // PiCTeX gets no shape, and the hollow flag reaches only PiCTeX.
        p->PictexMarker(world, size, hollow);
        return;
    }
    if (auto* s = dynamic_cast<SvgWriter*>(&writer_)) {
        s->SvgMarker(pixel.x, pixel.y, shape, size, 0);
        return;
    }
    // Writers other than PiCTeX and SVG take the world point with the shape and size.
    writer_.Marker(world, shape, size, 0);
}

void ExportCanvasWriter::GridMark(PixelPoint centre, int half, const LineStyle& style) {
    if (auto* s = dynamic_cast<SvgWriter*>(&writer_)) s->SvgGridMark(centre.x, centre.y, half, Resolve(style).Colour, false);
}

void ExportCanvasWriter::Text(const WriterText& t) {
    if (auto* p = dynamic_cast<PictexWriter*>(&writer_)) {
        p->PictexText(t.text, t.pictexOption, t.anchor, t.mathMode);
        return;
    }
    // A look-up that was never set yields a default-constructed font or extent.
    ExportFont font = fonts_ && !t.ownFont ? fonts_(t.fontSlot) : ExportFont{};
    TextExtent extent = extents_ && !t.ownFont ? extents_(t.text, t.fontSlot) : TextExtent{};
    // Text that carries its own font uses its own face and measured extent, and the look-ups are
    // not called.
    if (t.ownFont) {
        font.face = t.fontFace;
        font.pointSize = t.fontPoints;
        font.weight = t.fontWeight;
        font.italic = t.fontItalic;
        font.escapement = t.fontEscapement;
        extent = TextExtent{t.extentWidth, t.extentHeight};
    }
    // The background colour is passed only for opaque text, and null otherwise.
    writer_.Text(t.pixel.x, t.pixel.y, t.text, extent, font, t.colour, t.hAlign, t.vAlign,
                 t.opaque ? &t.background : nullptr, t.mathMode);
}

void ExportCanvasWriter::PixelLine(PixelPoint a, PixelPoint b, const LineStyle& style) {
    if (auto* e = dynamic_cast<EpsWriter*>(&writer_)) {
        e->EpsPixelSegment(a.x, a.y, b.x, b.y, Resolve(style));
        return;
    }
    if (auto* s = dynamic_cast<SvgWriter*>(&writer_)) s->SvgPixelLine(a.x, a.y, b.x, b.y, Resolve(style));
}

void ExportCanvasWriter::DottedLines(bool dotted) {
    // The flag is inverted: dotted true passes false, otherwise true.
    if (auto* p = dynamic_cast<PictexWriter*>(&writer_)) p->PictexLineStyle(1, !dotted);
}

}  // namespace marlith

namespace marlith {

// Corners and count are ignored, and the frame is always black.
void ExportCanvasWriter::Border(const Vec2*, int, int width) { writer_.Border(width, RgbColour(0, 0, 0)); }

}  // namespace marlith
