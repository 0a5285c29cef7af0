#pragma once
// What the canvas drawing routines draw on, and the hook through which they hand the same
// drawing to an export writer.
//
// `CanvasDevice` is implemented by the window layer over a device context (screen memory
// bitmap, printer page, metafile recorder or the scratch context of an export) and by
// recording devices in tests. Coordinates are device pixels; lines leave out their end pixel.
//
// `CanvasWriter` is implemented by the export writers (PiCTeX, SVG, EPS). While an export runs,
// the canvas routines call the writer's operations for the steps that have an exported form,
// exactly as the routing rules of each routine say; the writer converts world points itself
// (or takes the pixel images supplied) and knows its own output format.

#include <cstdint>
#include <string>
#include <string_view>

#include "canvas/core/world_view.h"
#include "base/geometry.h"

namespace marlith {

using ColourRef = std::uint32_t;  // 0x00BBGGRR

// Pens are described by `LineStyle` (base/geometry.h): palette colour index, width and
// line type.

// Point symbols.
enum MarkerShape : int {
    kMarkerFilledSquare = 0,
    kMarkerFilledCircle = 1,
    kMarkerTriangleUp = 2,
    kMarkerTriangleDown = 3,
    kMarkerTriangleRight = 4,
    kMarkerTriangleLeft = 5,
    kMarkerPlusInSquare = 6,
    kMarkerHollowSquare = 7,
    kMarkerDiagonalCross = 8,
    kMarkerPlus = 9,
    kMarkerCrossInSquare = 10,
    kMarkerArrowFromAbove = 11,
    kMarkerArrowFromBelow = 12
};

// Pens and brushes the background layer switches between; the device holds the real objects.
enum class CanvasPen { Axis, Grid, ThinGrid, Label };
enum class CanvasBrush { Axis, Hollow };

struct PixelSize {
    int cx = 0;
    int cy = 0;
};

class CanvasDevice {
public:
    virtual ~CanvasDevice() = default;
    virtual void MoveTo(int x, int y) = 0;
    virtual bool LineTo(int x, int y) = 0;
    // Outlined with the current pen, filled with the current brush; right and bottom exclusive.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    virtual void Polygon(const PixelPoint* points, int count) = 0;
    // Counter-clockwise arc of the ellipse in the box from the direction of `start` to `end`.
    virtual void Arc(const PixelBox& box, PixelPoint start, PixelPoint end) = 0;
    virtual void SelectPen(CanvasPen pen) = 0;
    virtual void SelectBrush(CanvasBrush brush) = 0;
    virtual void SelectFont(int slot) = 0;
    // Extent of a Windows-1252 text in the current font.
    virtual PixelSize TextExtent(const std::string& text) = 0;
    // Text with its top-left corner at (x, y); opaque on `background` when given, else transparent.
    virtual void Text(int x, int y, const std::string& text, ColourRef colour, const ColourRef* background) = 0;
    // Saves and restores the selected objects.
    virtual void Save() = 0;
    virtual void Restore() = 0;
};

// The three export flags of a window, in this order: PiCTeX, SVG, EPS.
enum class ExportFormat : std::uint8_t { None, Pictex, Svg, Eps };
struct ExportMode {
    std::uint8_t pictex = 0;
    std::uint8_t svg = 0;
    std::uint8_t eps = 0;
    constexpr ExportFormat Active() const {
        return pictex ? ExportFormat::Pictex : eps ? ExportFormat::Eps : svg ? ExportFormat::Svg : ExportFormat::None;
    }
};

// A text handed to a writer.
struct WriterText {
    std::string text;             // Windows-1252
    Vec2 anchor;                  // world point (the box's top-left corner for placed labels)
    PixelPoint pixel;             // pixel image of the anchor
    std::string pictexOption;     // "[t]", "[l]", "[b]", "[lt]", "[rt]"
    bool mathMode = true;
    ColourRef colour = 0;
    int fontSlot = 1;
    bool opaque = false;
    ColourRef background = 0;
    int hAlign = 1;               // text starts at the point
    int vAlign = -1;              // and hangs below it
    // A placed label carries a font of its own: when `ownFont` is set, these describe it and its
    // extent as measured on the device, in place of the font slot's.
    bool ownFont = false;
    std::string fontFace;
    int fontPoints = 0;
    int fontWeight = 400;
    bool fontItalic = false;
    int fontEscapement = 0;
    int extentWidth = 0;
    int extentHeight = 0;
};

class CanvasWriter {
public:
    virtual ~CanvasWriter() = default;
    virtual ExportFormat Format() const = 0;
    // "% " + text as a comment line in PiCTeX and EPS output; SVG writes nothing.
    virtual void Comment(std::string_view text) = 0;
    // A world segment: PiCTeX rule (the canvas calls it only with both ends in view), SVG world
    // line, EPS world segment.
    virtual void WorldSegment(Vec2 a, Vec2 b, const LineStyle& style) = 0;
    // PiCTeX arrowhead at the tip along the direction (only PiCTeX exports get this call).
    virtual void Arrowhead(Vec2 tip, Vec2 direction, Real length, bool filled) = 0;
    // Filled, outlined polygon in the palette colour of the style's index: EPS takes the world
    // points, SVG their pixel images.
    virtual void FilledPolygon(const Vec2* world, const PixelPoint* pixels, int count, const LineStyle& style) = 0;
    // A point symbol (PiCTeX marker) at a world point; pixel image supplied.
    virtual void Marker(Vec2 world, PixelPoint pixel, int shape, int size, bool hollow) = 0;
    // An upright grid-mark cross of half-size `half` pixels (SVG).
    virtual void GridMark(PixelPoint centre, int half, const LineStyle& style) = 0;
    virtual void Text(const WriterText& text) = 0;
    // A line between pixel points (SVG pixel line, EPS pixel segment).
    virtual void PixelLine(PixelPoint a, PixelPoint b, const LineStyle& style) = 0;
    // PiCTeX dotted ("setdots<2pt>") or solid ("setsolid") line style.
    virtual void DottedLines(bool dotted) = 0;
    // The frame around the picture ("encuadrar"): a closed polygon of world points in black with
    // the given width (SVG closed path, EPS stroked path). By default its sides as segments.
    virtual void Border(const Vec2* corners, int count, int width) {
        const LineStyle style{0, std::int16_t(width), 0};
        for (int i = 0; i < count; ++i) WorldSegment(corners[i], corners[(i + 1) % count], style);
    }
};

}  // namespace marlith
